#ifndef CC_CONFIGURATION_H
#define CC_CONFIGURATION_H

#include <string>

#include "cocoa/CCObject.h"

NS_CC_BEGIN

// What the current GL implementation offers: texture limits and a few
// extension flags, read once from the context current at the first use.
class CC_DLL CCConfiguration : public CCObject
{
public:
    // Created and read from the GL on the first call.
    static CCConfiguration* sharedConfiguration(void);
    // Forgets the shared configuration; the next use reads the GL again.
    static void purgeConfiguration(void);

    // Reads the extension string and the limits. Always true.
    bool init(void);

    int getMaxTextureSize(void) const { return m_nMaxTextureSize; }
    int getMaxTextureUnits(void) const { return m_nMaxTextureUnits; }
    bool supportsNPOT(void) const { return m_bSupportsNPOT; }
    bool supportsPVRTC(void) const { return m_bSupportsPVRTC; }
    bool supportsBGRA8888(void) const { return m_bSupportsBGRA8888; }
    bool supportsDiscardFramebuffer(void) const { return m_bSupportsDiscardFramebuffer; }
    bool supportsShareableVAO(void) const { return m_bSupportsShareableVAO; }

    // Plain substring search in the extension string; false before init or
    // when the GL gave none.
    bool checkForGLExtension(const std::string& searchName) const;

private:
    CCConfiguration(void);

    int m_nMaxTextureSize;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bSupportsShareableVAO;
    int m_nMaxTextureUnits;
    // A copy: the driver's string dies with its context.
    std::string m_sGlExtensions;
    bool m_bHasGlExtensions;

    static CCConfiguration* s_gSharedConfiguration;
};

NS_CC_END

#endif // CC_CONFIGURATION_H
