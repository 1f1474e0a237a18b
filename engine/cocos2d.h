#ifndef COCOS2D_H
#define COCOS2D_H

// Umbrella header of the engine.

#include "ccMacros.h"
#include "platform/CCCommon.h"
#include "platform/CCPlatformMacros.h"
#include "platform/CCTypeInfo.h"

// Objects and containers
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "cocoa/CCZone.h"
#include "support/data_support/ccCArray.h"

// Notifications, scripting, scheduling
#include "CCScheduler.h"
#include "script_support/CCScriptSupport.h"
#include "support/CCNotificationCenter.h"

#endif // COCOS2D_H
