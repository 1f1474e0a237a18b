#ifndef CC_TRANSITION_H
#define CC_TRANSITION_H

#include "layers_scenes_transitions_nodes/CCScene.h"

NS_CC_BEGIN

class CCActionInterval;

// Which way an oriented transition turns.
typedef int tOrientation;
enum {
    kCCTransitionOrientationLeftOver = 0,
    kCCTransitionOrientationRightOver = 1,
    kCCTransitionOrientationUpOver = 0,
    kCCTransitionOrientationDownOver = 1,
};

// Transitions that can ease their main action.
class CC_DLL CCTransitionEaseScene
{
public:
    virtual ~CCTransitionEaseScene() {}
    // The action to run in place of the given one.
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* action) = 0;
};

// A scene that carries the view from the running scene to an incoming
// one. While it runs, it draws both, keeps touches off and drives the two
// scenes' enter and exit calls itself; the director switches to it and
// away from it without entering or exiting the scenes it hands over.
// Subclasses animate the two scenes and call finish() when done. When the
// director moves to a scene other than the incoming one before that (the
// transition is cut short), the incoming scene is exited again, the
// animation stops and both scenes are left at rest.
class CC_DLL CCTransitionScene : public CCScene
{
public:
    CCTransitionScene();
    virtual ~CCTransitionScene();

    static CCTransitionScene* create(float t, CCScene* scene);
    // The outgoing scene is the director's running scene (an empty one
    // when nothing runs). False when there is no incoming scene or it is
    // that running scene.
    virtual bool initWithDuration(float t, CCScene* scene);

    virtual void draw();
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();

    // The animation is over: both scenes are put back in their resting
    // state (the outgoing one hidden) and the director replaces this scene
    // with the incoming one at its next scene switch. Nothing while the
    // transition is not running.
    void finish(void);
    // Shows the incoming scene and hides the outgoing one.
    void hideOutShowIn(void);
    // Hands the incoming scene to the director and shows the outgoing one
    // again. Can be scheduled as a callback.
    void setNewScene(float dt);

    CCScene* getInScene() const { return m_pInScene; }
    CCScene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }

protected:
    // Which of the two scenes is drawn on top; the incoming one here.
    virtual void sceneOrder();

    CCScene* m_pInScene;
    CCScene* m_pOutScene;
    float m_fDuration;
    bool m_bIsInSceneOnTop;
    // The director's flag at the hand-over: whether the outgoing scene is
    // cleaned up when this scene is.
    bool m_bIsSendCleanupToScene;

private:
    CCTransitionScene(const CCTransitionScene&);
    CCTransitionScene& operator=(const CCTransitionScene&);
};

// A transition that turns one way or the other.
class CC_DLL CCTransitionSceneOriented : public CCTransitionScene
{
public:
    CCTransitionSceneOriented();
    virtual ~CCTransitionSceneOriented();

    static CCTransitionSceneOriented* create(float t, CCScene* scene, tOrientation orientation);
    using CCTransitionScene::initWithDuration;
    virtual bool initWithDuration(float t, CCScene* scene, tOrientation orientation);

    tOrientation getOrientation() const { return m_eOrientation; }

protected:
    tOrientation m_eOrientation;
};

NS_CC_END

#endif // CC_TRANSITION_H
