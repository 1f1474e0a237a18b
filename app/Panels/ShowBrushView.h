#pragma once

#include <string>

#include "STVDTypes.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"

// The favourite-brush selector's preview strip: paints one sample stroke of
// a brush, a black sine wave drawn left to right 20 points every 0.05
// seconds, on a canvas document of its own, and shows that canvas in its
// rectangle every frame. The document lives in a private temporary folder
// that goes with the view. Main thread only.
class ShowBrushView : public cocos2d::CCLayer
{
public:
    ShowBrushView();
    virtual ~ShowBrushView();

    // Prepares the preview canvas and the default brush on the first call.
    virtual void setContentSize(const cocos2d::CCSize& size);
    void initData(float width, float height);
    // Restarts the sample stroke with the named brush (an entry of the
    // brush package without ".bru") on a cleared layer.
    void showBrush(const char* name);
    // One step of the sample stroke.
    void drawTest(float dt);
    virtual void draw();
    // Destroys the brush and closes the preview canvas.
    void releaseData();

    // The canvas point of the sample stroke at a progress, in points.
    cocos2d::CCPoint strokePoint(int progress);

    STVD_CONTEXT getContext() const { return m_pContext; }
    void* getBrush() const { return m_pBrush; }
    int getProgress() const { return m_nProgress; }
    int getScale() const { return m_nScale; }
    // The folder of the preview document; "" before initData.
    const std::string& getFolder() const { return m_strFolder; }
    bool isPreviewing() const { return m_bStroking; }

private:
    void endStroke();

    STVD_CONTEXT m_pContext;
    void* m_pBrush;
    int m_nProgress;
    int m_nScale;
    std::string m_strFolder;
    bool m_bStroking;
};
