#ifndef CC_TRANSITION_FADE_H
#define CC_TRANSITION_FADE_H

#include "ccTypes.h"
#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The tag of the layer a fading transition covers the scenes with.
const int kCCSceneFadeTag = static_cast<int>(0xFADEFADEu);

// The outgoing scene fades into a colour, and the incoming one out of it.
class CC_DLL CCTransitionFade : public CCTransitionScene
{
public:
    CCTransitionFade();
    virtual ~CCTransitionFade();

    static CCTransitionFade* create(float duration, CCScene* scene, const ccColor3B& color);
    // Fades through black.
    static CCTransitionFade* create(float duration, CCScene* scene);

    virtual bool initWithDuration(float t, CCScene* scene, const ccColor3B& color);
    virtual bool initWithDuration(float t, CCScene* scene);

    virtual void onEnter();
    virtual void onExit();

    const ccColor4B& getColor() const { return m_tColor; }

protected:
    ccColor4B m_tColor;
};

// The incoming scene shows through the outgoing one as that fades away.
// Both are shown as still pictures taken when the transition starts.
class CC_DLL CCTransitionCrossFade : public CCTransitionScene
{
public:
    static CCTransitionCrossFade* create(float t, CCScene* scene);

    virtual void draw();
    virtual void onEnter();
    virtual void onExit();
};

NS_CC_END

#endif // CC_TRANSITION_FADE_H
