#ifndef CC_MACROS_H
#define CC_MACROS_H

#include <cstdlib>

#include "platform/CCCommon.h"
#include "platform/CCPlatformMacros.h"

// Logging. COCOS2D_DEBUG 0: no logs; 1: CCLOG, errors and info; 2: also
// warnings. Debug builds log by default.
#ifndef COCOS2D_DEBUG
#ifdef NDEBUG
#define COCOS2D_DEBUG 0
#else
#define COCOS2D_DEBUG 1
#endif
#endif

#define CCLOG_NOTHING(...) do { } while (0)

#if COCOS2D_DEBUG > 0
#define CCLOG(format, ...)      cocos2d::CCLog(format, ##__VA_ARGS__)
#define CCLOGERROR(format, ...) cocos2d::CCLog(format, ##__VA_ARGS__)
#define CCLOGINFO(format, ...)  cocos2d::CCLog(format, ##__VA_ARGS__)
#else
#define CCLOG(...)      CCLOG_NOTHING(__VA_ARGS__)
#define CCLOGERROR(...) CCLOG_NOTHING(__VA_ARGS__)
#define CCLOGINFO(...)  CCLOG_NOTHING(__VA_ARGS__)
#endif

#if COCOS2D_DEBUG > 1
#define CCLOGWARN(format, ...)  cocos2d::CCLog(format, ##__VA_ARGS__)
#else
#define CCLOGWARN(...)  CCLOG_NOTHING(__VA_ARGS__)
#endif

// Angles: single-precision pi/180 (0.0174532924f) and 180/pi.
#define CC_DEGREES_TO_RADIANS(__ANGLE__) ((__ANGLE__) * 0.01745329252f)
#define CC_RADIANS_TO_DEGREES(__ANGLE__) ((__ANGLE__) * 57.29577951f)

#define CC_SWAP(x, y, type) do { type temp = (x); (x) = (y); (y) = temp; } while (0)

// Random numbers from rand(): [-1, 1] and [0, 1].
#define CCRANDOM_MINUS1_1() ((2.0f * ((float)std::rand() / (float)RAND_MAX)) - 1.0f)
#define CCRANDOM_0_1() ((float)std::rand() / (float)RAND_MAX)

#endif // CC_MACROS_H
