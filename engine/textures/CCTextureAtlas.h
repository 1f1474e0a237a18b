#ifndef CC_TEXTURE_ATLAS_H
#define CC_TEXTURE_ATLAS_H

#include <string>

#include "cocoa/CCObject.h"
#include "ccTypes.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCTexture2D;

// An array of textured quads sharing one texture, drawn with a single
// indexed draw call from a vertex buffer, a static index buffer and a
// vertex-array object. Indices are 16-bit, so an atlas holds at most
// kCCTextureAtlasMaxCapacity quads. Main thread only.
class CC_DLL CCTextureAtlas : public CCObject
{
public:
    // Quad i uses vertices 4i to 4i + 3; the last must fit in 16 bits.
    static constexpr unsigned int kCCTextureAtlasMaxCapacity = 65536 / 4;

    CCTextureAtlas();
    virtual ~CCTextureAtlas();

    const char* description();

    static CCTextureAtlas* create(const char* file, unsigned int capacity);
    static CCTextureAtlas* createWithTexture(CCTexture2D* texture, unsigned int capacity);

    bool initWithFile(const char* file, unsigned int capacity);
    // False when the capacity is above the 16-bit index limit or the arrays
    // cannot be allocated.
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);

    // The quad operations refuse indices past the quads or the capacity:
    // false, nothing changed, and a log line.
    bool updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    bool insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    bool insertQuads(ccV3F_C4B_T2F_Quad* quads, unsigned int index, unsigned int amount);
    bool insertQuadFromIndex(unsigned int fromIndex, unsigned int newIndex);
    bool removeQuadAtIndex(unsigned int index);
    bool removeQuadsAtIndex(unsigned int index, unsigned int amount);
    void removeAllQuads();

    // False (and nothing changed) above the 16-bit index limit; false with
    // an emptied atlas when allocation fails.
    bool resizeCapacity(unsigned int n);

    bool increaseTotalQuadsWith(unsigned int amount);
    bool moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex);
    bool moveQuadsFromIndex(unsigned int index, unsigned int newIndex);
    bool fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount);

    void drawNumberOfQuads(unsigned int n);
    void drawNumberOfQuads(unsigned int n, unsigned int start);
    void drawQuads();

    // Recreates the GL objects after the context was lost.
    void listenBackToForeground(CCObject* obj);

    bool isDirty() { return m_bDirty; }
    void setDirty(bool bDirty) { m_bDirty = bDirty; }

private:
    void setupIndices();
    void mapBuffers();
    void forgetBuffers();
    void releaseBuffers();

    GLushort* m_pIndices;
    GLuint m_pBuffersVBO[2]; // vertex, index
    bool m_bDirty;

    CC_PROPERTY_READONLY(unsigned int, m_uTotalQuads, TotalQuads)
    CC_PROPERTY_READONLY(unsigned int, m_uCapacity, Capacity)
    CC_PROPERTY(CCTexture2D*, m_pTexture, Texture)
    CC_PROPERTY(ccV3F_C4B_T2F_Quad*, m_pQuads, Quads)
};

NS_CC_END

#endif // CC_TEXTURE_ATLAS_H
