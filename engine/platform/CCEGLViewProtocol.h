#ifndef CC_EGL_VIEW_PROTOCOL_H
#define CC_EGL_VIEW_PROTOCOL_H

#include "cocoa/CCGeometry.h"
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

class EGLTouchDelegate;

// How the design resolution is fitted into the frame.
typedef enum
{
    // Each axis scaled on its own: the frame is filled, distorted.
    kResolutionExactFit,
    // The larger scale on both axes: the frame is filled, part of the
    // design area is cut off.
    kResolutionNoBorder,
    // The smaller scale on both axes: all of the design area shows, with
    // borders.
    kResolutionShowAll,
    // The vertical scale on both axes, the design width adapted.
    kResolutionFixedHeight,
    // The horizontal scale on both axes, the design height adapted.
    kResolutionFixedWidth,

    kResolutionUnKnown,
} ResolutionPolicy;

// The engine's side of the GL view: the frame size in pixels, the design
// resolution the scene is laid out in and how one maps onto the other,
// viewport and scissor in design points, and the entry through which
// platform touches (in frame pixels, origin top left) become engine
// touches. At most five touches are down at once; an engine touch's id is
// its slot, 0 to 4, not the platform id. Main thread only.
class CC_DLL CCEGLViewProtocol
{
public:
    CCEGLViewProtocol();
    virtual ~CCEGLViewProtocol();

    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    virtual void setIMEKeyboardState(bool bOpen) = 0;

    virtual const CCSize& getFrameSize() const;
    // Sets the frame size and the design resolution size both.
    virtual void setFrameSize(float width, float height);

    // Under the no-border policy, the part of the design area that shows;
    // otherwise the design size.
    virtual CCSize getVisibleSize() const;
    virtual CCPoint getVisibleOrigin() const;

    // Nothing when a side is 0. Otherwise fits the design area into the
    // frame, centred, and gives the director the new window size, its
    // statistics labels and GL defaults.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const CCSize& getDesignResolutionSize() const;

    // Not owned.
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);

    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    virtual CCRect getScissorRect();

    // Keeps at most 49 characters; null or empty leaves the name alone.
    virtual void setViewName(const char* pszViewName);
    const char* getViewName();

    virtual void handleTouchesBegin(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesMove(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesEnd(int num, int ids[], float xs[], float ys[]);
    virtual void handleTouchesCancel(int num, int ids[], float xs[], float ys[]);

    const CCRect& getViewPortRect() const;
    float getScaleX() const;
    float getScaleY() const;
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

private:
    void getSetOfTouchesEndOrCancel(int num, int ids[], float xs[], float ys[], bool bCancel);
    // Moves the touch of a platform id to frame pixels (x, y) and returns
    // its slot; kUnknownTouch for an id that is not down, kEmptySlot when
    // the id names a slot without a touch (the bookkeeping is out of step).
    enum { kUnknownTouch = -1, kEmptySlot = -2 };
    int moveTouch(int id, float x, float y);

protected:
    EGLTouchDelegate* m_pDelegate;

    CCSize m_obScreenSize;
    CCSize m_obDesignResolutionSize;
    CCRect m_obViewPortRect;
    char m_szViewName[50];

    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
};

NS_CC_END

#endif // CC_EGL_VIEW_PROTOCOL_H
