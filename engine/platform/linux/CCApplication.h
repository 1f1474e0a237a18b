#ifndef CC_APPLICATION_LINUX_H
#define CC_APPLICATION_LINUX_H

#include <string>

#include "platform/CCApplicationProtocol.h"

NS_CC_BEGIN

// The process's one application object. The program derives its
// application delegate from it and implements the launch hook; run()
// calls the hook and then starts the frame timer. The Qt event loop, which
// the program runs itself, drives everything afterwards.
class CC_DLL CCApplication : public CCApplicationProtocol
{
public:
    // Becomes the shared application.
    CCApplication();
    virtual ~CCApplication();

    // Null before one is constructed and after it is destroyed.
    static CCApplication* sharedApplication();

    // The launch hook, then, when it returns true, the frame timer.
    // Returns 0 at once.
    int run();

    // Sets the frame timer's interval in seconds.
    virtual void setAnimationInterval(double interval);
    virtual ccLanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();

    // The code of a locale name such as "de", "de_CH.UTF-8" or "pt-BR":
    // its language part against the known languages, English otherwise.
    static ccLanguageType languageForLocaleName(const char* localeName);

    // Stored with a trailing '/' and put first among the file search
    // paths. An empty path is stored as it is and adds no search path
    // (it would otherwise search from the file system root).
    void setResourceRootPath(const std::string& rootResDir);
    const std::string& getResourceRootPath(void);

    // Stored with every '\\' turned into '/'.
    void setStartupScriptFilename(const std::string& startupScriptFile);
    const std::string& getStartupScriptFilename(void);

protected:
    std::string m_resourceRootPath;
    std::string m_startupScriptFilename;

private:
    CCApplication(const CCApplication&);
    CCApplication& operator=(const CCApplication&);
};

NS_CC_END

#endif // CC_APPLICATION_LINUX_H
