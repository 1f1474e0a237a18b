#pragma once

#include "PluginModule.h"

// The workspace's plug-in table: one process-wide object, made before main
// runs and never freed. Each call writes fields 1 to 11 and returns the same
// pointer; field 0 is the host's.
extern "C" LK_PLUGIN_MODULE* getPlugin();

// The entry points behind the table; the instance is a CorvaneController.
extern "C" {
const void* createPluginCorvane(const void* canvasHandle, const void* parentWindow);
int destoryPluginCorvane(const void* instance);
int runPluginCorvane(const void* instance);
int stopPluginCorvane(const void* instance);
int undoPluginCorvane(const void* instance, const void* eventRecord);
int redoPluginCorvane(const void* instance, const void* eventRecord);
int playPluginCorvane(const void* instance, const void* eventRecord);
bool isActivePluginCorvane(const void* instance);
const char* getVersionCorvane(const void* instance);
LK_PLUGIN_ID getPluginIDCorvane(const void* instance);
const char* getPluginNameCorvane(const void* instance);
}
