/*
 * Keeps an array of textured quads in client memory and draws runs of them from one texture with a
 * single GL call. Editing methods change only that array and its count; a dirty flag tells the
 * next draw to copy the quads into the vertex buffer. The index buffer depends on the capacity
 * alone, so moving quads never touches it. GL buffers are made at the first draw and again after a
 * lost context, with the client array as the source. Successful initialisation must come before
 * editing or drawing.
 */
#include "textures/CCTextureAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLProgram.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCNotificationCenter.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// Adding and removing the observer must use the same name, or the notification centre would keep a
// pointer to a destroyed atlas.
const char* const kEventComeToForeground = "event_come_to_foreground";
const size_t kQuadSize = sizeof(ccV3F_C4B_T2F_Quad);
// Two triangles of three indices each.
const size_t kIndicesPerQuad = 6;

// Quad indices past the quads or the capacity would write or read outside
// the buffer: the operation is refused, visibly.
bool refused(const char* operation, unsigned int index, unsigned int amount)
{
    // The constant false result lets callers log and fail in one return statement. A null quad
    // pointer is reported through the same message.
    CCLog("CCTextureAtlas: %s at quad %u (%u quads) is out of range; refused", operation, index, amount);
    return false;
}

} // namespace

// Null pointers and zero names let the destructor run on an atlas whose initialisation failed, as
// the create methods need.
CCTextureAtlas::CCTextureAtlas()
    : m_pIndices(nullptr)
    , m_bDirty(false)
    , m_uTotalQuads(0)
    , m_uCapacity(0)
    , m_pTexture(nullptr)
    , m_pQuads(nullptr)
{
    m_pBuffersVBO[0] = 0;
    m_pBuffersVBO[1] = 0;
}

CCTextureAtlas::~CCTextureAtlas()
{
    CC_SAFE_FREE(m_pQuads);
    CC_SAFE_FREE(m_pIndices);
    releaseBuffers();
    CC_SAFE_RELEASE(m_pTexture);
    // The centre would otherwise call listenBackToForeground on a destroyed object.
    CCNotificationCenter::sharedNotificationCenter()->removeObserver(this, kEventComeToForeground);
}

// Deletes the names in the GL, so it is for buffers whose context still lives; forgetBuffers is
// the counterpart for a lost one.
void CCTextureAtlas::releaseBuffers()
{
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1])
    {
        glDeleteBuffers(2, m_pBuffersVBO);
        m_pBuffersVBO[0] = 0;
        m_pBuffersVBO[1] = 0;
    }
}

unsigned int CCTextureAtlas::getTotalQuads() { return m_uTotalQuads; }
unsigned int CCTextureAtlas::getCapacity() { return m_uCapacity; }
CCTexture2D* CCTextureAtlas::getTexture() { return m_pTexture; }

// A null texture is possible: drawing then binds texture 0.
void CCTextureAtlas::setTexture(CCTexture2D* texture)
{
    ccSetRetained(m_pTexture, texture);
}

// The pointer is good until resizeCapacity, which may move the array. A draw clears the mark set
// here, so fetch the pointer again for changes made after a draw.
ccV3F_C4B_T2F_Quad* CCTextureAtlas::getQuads()
{
    // The caller may change quads in place.
    m_bDirty = true;
    return m_pQuads;
}

// The atlas frees this array in its destructor and reallocates it in resizeCapacity, so it must
// come from the C allocator and hold at least the current capacity.
void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads)
{
    m_pQuads = quads;
}

const char* CCTextureAtlas::description()
{
    return CCString::createWithFormat("<CCTextureAtlas | totalQuads = %u>", m_uTotalQuads)->getCString();
}

CCTextureAtlas* CCTextureAtlas::create(const char* file, unsigned int capacity)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (atlas->initWithFile(file, capacity))
    {
        atlas->autorelease();
        return atlas;
    }
    // Drops the only reference, which destroys the half-made atlas.
    atlas->release();
    return nullptr;
}

CCTextureAtlas* CCTextureAtlas::createWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (atlas->initWithTexture(texture, capacity))
    {
        atlas->autorelease();
        return atlas;
    }
    atlas->release();
    return nullptr;
}

bool CCTextureAtlas::initWithFile(const char* file, unsigned int capacity)
{
    CCTexture2D* texture = CCTextureCache::sharedTextureCache()->addImage(file);
    if (!texture)
    {
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    // Indices are 16-bit and each quad uses four vertices: quad 16383 ends at vertex 65535, the
    // largest value a GLushort holds.
    if (capacity > kCCTextureAtlasMaxCapacity)
    {
        return false;
    }
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    setTexture(texture);

    // At least one element is requested, because a null result for an empty atlas would read as
    // failure. Zeroed quads have all corners in one point and so draw nothing.
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(capacity ? capacity : 1, kQuadSize));
    m_pIndices = static_cast<GLushort*>(std::calloc(capacity ? capacity * kIndicesPerQuad : 1, sizeof(GLushort)));
    // Undoes whatever succeeded. With a capacity of 0, the range checks refuse later writes to the
    // missing array.
    if (!m_pQuads || !m_pIndices)
    {
        CC_SAFE_FREE(m_pQuads);
        CC_SAFE_FREE(m_pIndices);
        m_uCapacity = 0;
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }

    // Registered only once nothing can fail any more, and before the first draw, so that a context
    // loss is noticed.
    CCNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CCTextureAtlas::listenBackToForeground), kEventComeToForeground,
        nullptr);

    setupIndices();
    forgetBuffers();
    m_bDirty = true;
    return true;
}

// Nothing is deleted here; the next draw sees zero names, makes new buffers and fills them from
// the client array.
void CCTextureAtlas::listenBackToForeground(CCObject* obj)
{
    CC_UNUSED_PARAM(obj);
    // The old names died with the old context.
    forgetBuffers();
    m_bDirty = true;
}

// Quad 1 gets 4, 5, 6 and 7, 6, 5: two triangles that share the edge between vertices 5 and 6.
// Needs m_pIndices to have room for m_uCapacity quads.
void CCTextureAtlas::setupIndices()
{
    for (unsigned int i = 0; i < m_uCapacity; ++i)
    {
        const GLushort first = static_cast<GLushort>(i * 4);
        GLushort* quad = m_pIndices + i * kIndicesPerQuad;
        quad[0] = first;
        quad[1] = static_cast<GLushort>(first + 1);
        quad[2] = static_cast<GLushort>(first + 2);
        quad[3] = static_cast<GLushort>(first + 3);
        quad[4] = static_cast<GLushort>(first + 2);
        quad[5] = static_cast<GLushort>(first + 1);
    }
}

void CCTextureAtlas::forgetBuffers()
{
    // Nodes are often made in event handlers, when the view's context may not
    // be current, and the frames may run in more than one context of the
    // window's share group. Buffers are shared there, vertex array objects are
    // not (a name from one context deletes or binds another's): so the
    // buffers are made at the first draw and no array object is kept; the
    // attributes are pointed at the buffers at each draw. Names from a lost
    // context are simply forgotten.
    m_pBuffersVBO[0] = 0;
    m_pBuffersVBO[1] = 0;
}

// Gives both buffers their full storage for the current capacity. The names must exist already and
// a context must be current.
void CCTextureAtlas::mapBuffers()
{
    // The element buffer binding is part of the bound vertex array object, so the default one is
    // selected first to keep another object's binding intact.
    ccGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadSize * m_uCapacity), m_pQuads,
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    // Marked static because indices change only with the capacity, while the quads are dynamic.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(sizeof(GLushort) * kIndicesPerQuad * m_uCapacity), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The limit is the capacity, not the count, so writing past the quads in use extends them. With 3
// quads, writing index 5 makes 6, and slots 3 and 4 then count as used with whatever they hold.
bool CCTextureAtlas::updateQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!quad || index >= m_uCapacity)
    {
        return refused("updateQuad", index, 1);
    }
    m_uTotalQuads = std::max(index + 1, m_uTotalQuads);
    m_pQuads[index] = *quad;
    m_bDirty = true;
    return true;
}

// An index equal to the count appends. Larger ones are refused, as they would leave a gap, and a
// full atlas is not grown: call resizeCapacity first.
bool CCTextureAtlas::insertQuad(ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!quad || index > m_uTotalQuads || m_uTotalQuads >= m_uCapacity)
    {
        return refused("insertQuad", index, 1);
    }
    // Counted before the total grows. With 5 quads and index 2, the 3 quads at 2 to 4 move to 3 to
    // 5; the ranges overlap, hence memmove.
    const unsigned int remaining = m_uTotalQuads - index;
    ++m_uTotalQuads;
    if (remaining > 0)
    {
        std::memmove(&m_pQuads[index + 1], &m_pQuads[index], kQuadSize * remaining);
    }
    m_pQuads[index] = *quad;
    m_bDirty = true;
    return true;
}

bool CCTextureAtlas::insertQuads(ccV3F_C4B_T2F_Quad* quads, unsigned int index, unsigned int amount)
{
    // The sum is taken in 64 bits because it could wrap in 32: 10 + 4294967290 would become 4 and
    // pass the check.
    if (!quads || index > m_uTotalQuads || uint64_t(m_uTotalQuads) + amount > m_uCapacity)
    {
        return refused("insertQuads", index, amount);
    }
    const unsigned int remaining = m_uTotalQuads - index;
    m_uTotalQuads += amount;
    if (remaining > 0)
    {
        std::memmove(&m_pQuads[index + amount], &m_pQuads[index], kQuadSize * remaining);
    }
    // Source and destination must not overlap, so the quads passed in must not lie in this atlas's
    // own array.
    std::memcpy(&m_pQuads[index], quads, kQuadSize * amount);
    m_bDirty = true;
    return true;
}

// Moves one quad and closes up the ones between, keeping their order. From 1 to 4, quads 2 to 4
// slide down to 1 to 3; from 4 to 1, quads 1 to 3 slide up to 2 to 4.
bool CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex)
{
    if (oldIndex >= m_uTotalQuads || newIndex >= m_uTotalQuads)
    {
        return refused("insertQuadFromIndex", std::max(oldIndex, newIndex), 1);
    }
    if (oldIndex == newIndex)
    {
        return true;
    }
    const unsigned int howMany = oldIndex > newIndex ? oldIndex - newIndex : newIndex - oldIndex;
    unsigned int dst = oldIndex;
    unsigned int src = oldIndex + 1;
    if (oldIndex > newIndex)
    {
        dst = newIndex + 1;
        src = newIndex;
    }
    // Saved first, because the slide overwrites this slot.
    const ccV3F_C4B_T2F_Quad saved = m_pQuads[oldIndex];
    std::memmove(&m_pQuads[dst], &m_pQuads[src], kQuadSize * howMany);
    m_pQuads[newIndex] = saved;
    m_bDirty = true;
    return true;
}

// Later quads slide down one place, so their indices drop by one and any index a caller has stored
// for them must follow.
bool CCTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    if (index >= m_uTotalQuads)
    {
        return refused("removeQuadAtIndex", index, 1);
    }
    const unsigned int remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0)
    {
        std::memmove(&m_pQuads[index], &m_pQuads[index + 1], kQuadSize * remaining);
    }
    --m_uTotalQuads;
    m_bDirty = true;
    return true;
}

bool CCTextureAtlas::removeQuadsAtIndex(unsigned int index, unsigned int amount)
{
    if (uint64_t(index) + amount > m_uTotalQuads)
    {
        return refused("removeQuadsAtIndex", index, amount);
    }
    // The check above guarantees that the count is still at least index here, so the next
    // subtraction cannot wrap. Removing 3 of 10 quads at index 2 leaves 7, and the 5 quads from 5
    // to 9 move to 2 to 6.
    m_uTotalQuads -= amount;
    const unsigned int remaining = m_uTotalQuads - index;
    if (remaining > 0)
    {
        std::memmove(&m_pQuads[index], &m_pQuads[index + amount], kQuadSize * remaining);
    }
    m_bDirty = true;
    return true;
}

// Only the count changes; the array and its capacity stay ready for reuse, and drawQuads returns
// early at zero.
void CCTextureAtlas::removeAllQuads()
{
    m_uTotalQuads = 0;
}

// Shrinking drops the quads past the new capacity, and growing keeps them all. Pointers obtained
// earlier from getQuads may be invalid afterwards.
bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity)
    {
        return true;
    }
    // Quad i's last vertex, 4i + 3, must fit the 16-bit indices.
    if (newCapacity > kCCTextureAtlasMaxCapacity)
    {
        return false;
    }
    const unsigned int oldCapacity = m_uCapacity;
    m_uTotalQuads = std::min(m_uTotalQuads, newCapacity);
    m_uCapacity = newCapacity;

    // Never a zero-byte reallocation: its null result would read as failure.
    const size_t quadCount = std::max(newCapacity, 1u);
    ccV3F_C4B_T2F_Quad* quads =
        static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_pQuads, kQuadSize * quadCount));
    // A successful realloc may already have freed the old block, so its result is stored at once.
    // A failed one leaves the old block valid, and the member still points to it.
    if (quads)
    {
        m_pQuads = quads;
    }
    GLushort* indices = static_cast<GLushort*>(
        std::realloc(m_pIndices, sizeof(GLushort) * kIndicesPerQuad * quadCount));
    if (indices)
    {
        m_pIndices = indices;
    }
    // The two arrays could now differ in size, so both are dropped and the atlas ends up empty
    // with no capacity. Its quads are lost in this case.
    if (!quads || !indices)
    {
        CC_SAFE_FREE(m_pQuads);
        CC_SAFE_FREE(m_pIndices);
        m_uTotalQuads = 0;
        m_uCapacity = 0;
        return false;
    }
    // realloc leaves the added part undefined; zeroed quads draw nothing if they are counted
    // before being filled.
    if (newCapacity > oldCapacity)
    {
        std::memset(m_pQuads + oldCapacity, 0, kQuadSize * (newCapacity - oldCapacity));
        std::memset(m_pIndices + oldCapacity * kIndicesPerQuad, 0,
                    sizeof(GLushort) * kIndicesPerQuad * (newCapacity - oldCapacity));
    }

    setupIndices();
    // Existing buffers have the old size and are reallocated now, which needs a current GL
    // context. Without buffers the first draw does this work.
    if (m_pBuffersVBO[0])
    {
        mapBuffers();
    }
    m_bDirty = true;
    return true;
}

// Reserves slots without writing them, so they count as quads with their present contents until
// the caller fills them.
bool CCTextureAtlas::increaseTotalQuadsWith(unsigned int amount)
{
    if (uint64_t(m_uTotalQuads) + amount > m_uCapacity)
    {
        return refused("increaseTotalQuadsWith", m_uTotalQuads, amount);
    }
    m_uTotalQuads += amount;
    return true;
}

// Moves a run within the quads in use and shifts the ones it passes; the count stays the same.
// Moving 2 quads from 1 to 4 among 6 slides quads 3 to 5 down to 1 to 3 and puts the run at 4 and
// 5.
bool CCTextureAtlas::moveQuadsFromIndex(unsigned int oldIndex, unsigned int amount, unsigned int newIndex)
{
    if (uint64_t(oldIndex) + amount > m_uTotalQuads || uint64_t(newIndex) + amount > m_uTotalQuads)
    {
        return refused("moveQuadsFromIndex", std::max(oldIndex, newIndex), amount);
    }
    if (oldIndex == newIndex || amount == 0)
    {
        return true;
    }
    ccV3F_C4B_T2F_Quad* run = static_cast<ccV3F_C4B_T2F_Quad*>(std::malloc(kQuadSize * amount));
    // Nothing has been changed yet, so a failed allocation leaves the quads as they were.
    if (!run)
    {
        return false;
    }
    std::memcpy(run, &m_pQuads[oldIndex], kQuadSize * amount);
    if (newIndex < oldIndex)
    {
        std::memmove(&m_pQuads[newIndex + amount], &m_pQuads[newIndex], kQuadSize * (oldIndex - newIndex));
    }
    else
    {
        std::memmove(&m_pQuads[oldIndex], &m_pQuads[oldIndex + amount], kQuadSize * (newIndex - oldIndex));
    }
    std::memcpy(&m_pQuads[newIndex], run, kQuadSize * amount);
    std::free(run);
    m_bDirty = true;
    return true;
}

// Shifts everything from index to the end, up to the capacity, without changing the count. With 6
// quads, moving index 2 to 5 copies quads 2 to 5 into 5 to 8; the caller must adjust the count and
// fill the gap.
bool CCTextureAtlas::moveQuadsFromIndex(unsigned int index, unsigned int newIndex)
{
    if (index > m_uTotalQuads || uint64_t(newIndex) + (m_uTotalQuads - index) > m_uCapacity)
    {
        // The min keeps the logged amount from wrapping when index lies past the count.
        return refused("moveQuadsFromIndex", std::max(index, newIndex), m_uTotalQuads - std::min(index, m_uTotalQuads));
    }
    std::memmove(m_pQuads + newIndex, m_pQuads + index, kQuadSize * (m_uTotalQuads - index));
    return true;
}

// Works on any slots within the capacity and leaves the count alone, so it can clear space opened
// by the two-argument moveQuadsFromIndex.
bool CCTextureAtlas::fillWithEmptyQuadsFromIndex(unsigned int index, unsigned int amount)
{
    if (uint64_t(index) + amount > m_uCapacity)
    {
        return refused("fillWithEmptyQuadsFromIndex", index, amount);
    }
    std::memset(m_pQuads + index, 0, kQuadSize * amount);
    return true;
}

void CCTextureAtlas::drawQuads()
{
    drawNumberOfQuads(m_uTotalQuads, 0);
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n)
{
    drawNumberOfQuads(n, 0);
}

// The range is checked against the capacity, so slots past the count may be drawn too. Needs a
// current GL context.
void CCTextureAtlas::drawNumberOfQuads(unsigned int n, unsigned int start)
{
    if (n == 0)
    {
        return;
    }
    if (uint64_t(start) + n > m_uCapacity)
    {
        refused("drawNumberOfQuads", start, n);
        return;
    }
    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);

    // Both names are made and forgotten together, so testing the first is enough.
    if (!m_pBuffersVBO[0])
    {
        glGenBuffers(2, m_pBuffersVBO);
        mapBuffers();
        m_bDirty = true;
    }

    // Also binds the default array object, where the pointers below land.
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    if (m_bDirty)
    {
        // The buffer keeps its full capacity and receives every quad in
        // use: a later, larger draw without changes must not read past a
        // shrunken buffer or stale quads.
        const unsigned int count = std::min(m_uCapacity, std::max(m_uTotalQuads, start + n));
        // Passing null gives the buffer fresh storage, so the driver need not wait for earlier
        // draws that still read the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kQuadSize * m_uCapacity), nullptr,
                     GL_DYNAMIC_DRAW);
        void* buffer = glMapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY);
        // If mapping fails the flag stays set, and the next draw tries the upload again.
        if (buffer)
        {
            std::memcpy(buffer, m_pQuads, kQuadSize * count);
            glUnmapBuffer(GL_ARRAY_BUFFER);
            m_bDirty = false;
        }
    }
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    // With a buffer bound, the last argument is a byte offset into it rather than an address. The
    // stride is one vertex, not one quad.
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(ccV3F_C4B_T2F, vertices)));
    // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(ccV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<GLvoid*>(offsetof(ccV3F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    // The start is given in bytes: starting at quad 2 skips 2 * 6 * 2 = 24 bytes of indices. These
    // already hold the matching vertex numbers, so the attribute pointers stay at the start of the
    // buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                   reinterpret_cast<GLvoid*>(start * kIndicesPerQuad * sizeof(GLushort)));
    // Code that passes client arrays, such as CCTexture2D::drawInRect, would otherwise have its
    // pointers read as offsets into these buffers.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    CC_INCREMENT_GL_DRAWS(1);
}

NS_CC_END
