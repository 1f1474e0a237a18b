#ifndef CC_SHADER_CACHE_H
#define CC_SHADER_CACHE_H

#include "cocoa/CCObject.h"

NS_CC_BEGIN

class CCGLProgram;
class CCDictionary;

// Process-wide dictionary of shader programs by name. The first use builds
// the default programs, so it must run with the GL context current.
// Main thread only.
class CC_DLL CCShaderCache : public CCObject
{
public:
    CCShaderCache();
    virtual ~CCShaderCache();

    static CCShaderCache* sharedShaderCache();
    // Releases the cache and every program only it holds; the next
    // sharedShaderCache builds the defaults again.
    static void purgeSharedShaderCache();

    void loadDefaultShaders();
    // Rebuilds every default program in place, for a GL context that lost
    // its objects: each key keeps its program object.
    void reloadDefaultShaders();

    // The program stored under the key (compared exactly), or null. The
    // caller does not own it.
    CCGLProgram* programForKey(const char* key);
    // Stores the program under the key, replacing (and releasing) any other.
    void addProgram(CCGLProgram* program, const char* key);

private:
    bool init();
    // Builds one default program; false when it does not compile or link.
    bool loadDefaultShader(CCGLProgram* program, int type);

    CCDictionary* m_pPrograms;
};

NS_CC_END

#endif // CC_SHADER_CACHE_H
