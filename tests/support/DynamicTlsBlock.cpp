// A library with thread-local data of its own, loaded at run time as the GL
// driver is: the C library gives each thread a block of it from malloc.
thread_local char dynamicTlsBlock[40] = {1};

extern "C" char* velmoraTouchDynamicTlsBlock() { return dynamicTlsBlock; }
