/*
 * Lets a host drive the workspace through a table of C functions. getPlugin fills the table,
 * create makes a controller and hands it out as an opaque pointer, and the other functions cast
 * that pointer back and forward the call. The host passes the same pointer each time until destroy
 * ends it.
 */
#include "CorvanePlugin.h"

#include "CorvaneController.h"

namespace {

// Made by static initialisation, before main; never freed.
LK_PLUGIN_MODULE* const s_module = new LK_PLUGIN_MODULE{};

// The cast checks nothing: the pointer must be one that createPluginCorvane returned and that has
// not been destroyed yet.
CorvaneController* controller(const void* instance) {
    return static_cast<CorvaneController*>(const_cast<void*>(instance));
}

}  // namespace

extern "C" LK_PLUGIN_MODULE* getPlugin() {
    s_module->create = createPluginCorvane;
    s_module->destroy = destoryPluginCorvane;
    s_module->run = runPluginCorvane;
    s_module->stop = stopPluginCorvane;
    s_module->undo = undoPluginCorvane;
    s_module->redo = redoPluginCorvane;
    s_module->play = playPluginCorvane;
    s_module->isActive = isActivePluginCorvane;
    s_module->getVersion = getVersionCorvane;
    s_module->getPluginID = getPluginIDCorvane;
    s_module->getPluginName = getPluginNameCorvane;
    return s_module;
}

extern "C" {

// The caller owns the result and gives it back through destoryPluginCorvane. Both handles are set
// before run, which builds the views from them.
const void* createPluginCorvane(const void* canvasHandle, const void* parentWindow) {
    auto* instance = new CorvaneController();
    instance->setLKContext(const_cast<void*>(canvasHandle));
    instance->setParentView(const_cast<void*>(parentWindow));
    return instance;
}

int destoryPluginCorvane(const void* instance) {
    if (!instance) return -1;
    delete controller(instance);
    return 0;
}

int runPluginCorvane(const void* instance) {
    if (!instance) return -1;
    controller(instance)->run();
    return 0;
}

int stopPluginCorvane(const void* instance) {
    if (!instance) return -1;
    controller(instance)->stop();
    return 0;
}

int undoPluginCorvane(const void* instance, const void* eventRecord) {
    if (!instance) return -1;
    controller(instance)->undo(eventRecord);
    return 0;
}

int redoPluginCorvane(const void* instance, const void* eventRecord) {
    if (!instance) return -1;
    controller(instance)->redo(eventRecord);
    return 0;
}

int playPluginCorvane(const void* instance, const void* eventRecord) {
    if (!instance) return -1;
    controller(instance)->play(eventRecord);
    return 0;
}

// A null instance counts as active here, while the other calls answer it with -1, a null pointer
// or LK_PLUGIN_NONE.
bool isActivePluginCorvane(const void* instance) {
    if (!instance) return true;
    return controller(instance)->isActive();
}

// The text lies in the controller's own byte array, so the pointer is valid only while the
// instance lives.
const char* getVersionCorvane(const void* instance) {
    if (!instance) return nullptr;
    return controller(instance)->getPluginVersion();
}

LK_PLUGIN_ID getPluginIDCorvane(const void* instance) {
    if (!instance) return LK_PLUGIN_NONE;
    return static_cast<LK_PLUGIN_ID>(controller(instance)->getPluginID());
}

// Unlike the version, the name is a string literal and outlives the instance.
const char* getPluginNameCorvane(const void* instance) {
    if (!instance) return nullptr;
    return controller(instance)->getPluginName();
}

}  // extern "C"
