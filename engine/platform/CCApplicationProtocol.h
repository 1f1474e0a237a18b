#ifndef CC_APPLICATION_PROTOCOL_H
#define CC_APPLICATION_PROTOCOL_H

#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// Codes of the user's preferred language.
typedef enum
{
    kLanguageEnglish = 0,
    kLanguageChinese,
    kLanguageFrench,
    kLanguageItalian,
    kLanguageGerman,
    kLanguageSpanish,
    kLanguageRussian,
    kLanguageKorean,
    kLanguageJapanese,
    kLanguageHungarian,
    kLanguagePortuguese,
    kLanguageArabic,
} ccLanguageType;

// The platform code the program's code is written against. The desktop
// build reports it on every system it runs on.
typedef enum
{
    kTargetMacOS = 2,
} TargetPlatform;

// What the program's application object implements.
class CC_DLL CCApplicationProtocol
{
public:
    virtual ~CCApplicationProtocol() {}

    // The launch hook: configure the director and run the first scene;
    // true starts the frame timer.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Seconds between frames.
    virtual void setAnimationInterval(double interval) = 0;
    virtual ccLanguageType getCurrentLanguage() = 0;
    virtual TargetPlatform getTargetPlatform() = 0;
};

NS_CC_END

#endif // CC_APPLICATION_PROTOCOL_H
