// Temporary definitions of the interface functions not built yet: each reports
// failure (-1, null or nothing) and prints nothing. Each goes when it is built.

#include <cstring>

#include "STVD.h"



