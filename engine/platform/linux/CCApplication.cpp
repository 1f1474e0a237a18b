/*
 * Ties the program's start to the frame timer: run() calls the launch hook and then hands over to
 * CCDirectorCaller, which also receives interval changes. The most recently constructed object is
 * the shared one. System locale names are reduced to a language code and looked up in a small
 * table, and the resource root is passed on to CCFileUtils as a search path.
 */
#include "platform/linux/CCApplication.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include <QLocale>
#include <QStringList>

#include "platform/CCFileUtils.h"
#include "platform/linux/CCDirectorCaller.h"

NS_CC_BEGIN

namespace {

CCApplication* s_sharedApplication = 0;

} // namespace

CCApplication::CCApplication()
{
    s_sharedApplication = this;
}

CCApplication::~CCApplication()
{
    // A later application may have taken over the shared pointer, so only its current holder
    // clears it.
    if (s_sharedApplication == this)
    {
        s_sharedApplication = 0;
    }
}

CCApplication* CCApplication::sharedApplication()
{
    return s_sharedApplication;
}

int CCApplication::run()
{
    // When the hook returns false no timer is started, and the result is still 0.
    if (applicationDidFinishLaunching())
    {
        CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    }
    return 0;
}

void CCApplication::setAnimationInterval(double interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(interval);
}

ccLanguageType CCApplication::getCurrentLanguage()
{
    const QStringList languages = QLocale::system().uiLanguages();
    if (languages.isEmpty())
    {
        return kLanguageEnglish;
    }
    // The temporary UTF-8 bytes live until the end of this full expression, which covers the call.
    return languageForLocaleName(languages.first().toUtf8().constData());
}

ccLanguageType CCApplication::languageForLocaleName(const char* localeName)
{
    if (!localeName)
    {
        return kLanguageEnglish;
    }
    std::string code;
    // Stops at the first separator: "pt-BR" leaves "pt", while "C" becomes "c", matches no table
    // entry and ends as English.
    for (const char* p = localeName; *p && *p != '-' && *p != '_' && *p != '.' && *p != '@'; ++p)
    {
        // The cast keeps bytes above 127 from turning negative, which tolower does not accept.
        code += (char)std::tolower((unsigned char)*p);
    }

    static const struct
    {
        const char* code;
        ccLanguageType language;
    } kLanguages[] = {
        {"zh", kLanguageChinese}, {"en", kLanguageEnglish},   {"fr", kLanguageFrench},
        {"it", kLanguageItalian}, {"de", kLanguageGerman},    {"es", kLanguageSpanish},
        {"ru", kLanguageRussian}, {"ko", kLanguageKorean},    {"ja", kLanguageJapanese},
        {"hu", kLanguageHungarian}, {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
    };
    for (const auto& entry : kLanguages)
    {
        if (code == entry.code)
        {
            return entry.language;
        }
    }
    return kLanguageEnglish;
}

TargetPlatform CCApplication::getTargetPlatform()
{
    return kTargetMacOS;
}

void CCApplication::setResourceRootPath(const std::string& rootResDir)
{
    m_resourceRootPath = rootResDir;
    if (m_resourceRootPath.empty())
    {
        return;
    }
    // The empty path has already returned, so length() - 1 is a valid index here.
    if (m_resourceRootPath[m_resourceRootPath.length() - 1] != '/')
    {
        m_resourceRootPath += '/';
    }
    CCFileUtils* pFileUtils = CCFileUtils::sharedFileUtils();
    std::vector<std::string> searchPaths = pFileUtils->getSearchPaths();
    searchPaths.insert(searchPaths.begin(), m_resourceRootPath);
    pFileUtils->setSearchPaths(searchPaths);
}

const std::string& CCApplication::getResourceRootPath(void)
{
    return m_resourceRootPath;
}

void CCApplication::setStartupScriptFilename(const std::string& startupScriptFile)
{
    m_startupScriptFilename = startupScriptFile;
    std::replace(m_startupScriptFilename.begin(), m_startupScriptFilename.end(), '\\', '/');
}

const std::string& CCApplication::getStartupScriptFilename(void)
{
    return m_startupScriptFilename;
}

NS_CC_END
