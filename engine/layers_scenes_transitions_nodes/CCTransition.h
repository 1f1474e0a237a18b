#ifndef CC_TRANSITION_H
#define CC_TRANSITION_H

#include "layers_scenes_transitions_nodes/CCScene.h"

NS_CC_BEGIN

// A scene that carries the view from the running scene to an incoming
// one. While it runs, it draws both, keeps touches off and drives the two
// scenes' enter and exit calls itself; the director switches to it and
// away from it without entering or exiting the scenes it hands over.
// Subclasses animate the two scenes and call finish() when done.
class CC_DLL CCTransitionScene : public CCScene
{
public:
    CCTransitionScene();
    virtual ~CCTransitionScene();

    static CCTransitionScene* create(float t, CCScene* scene);
    // The outgoing scene is the director's running scene (an empty one
    // when nothing runs). False when the incoming scene is that scene.
    virtual bool initWithDuration(float t, CCScene* scene);

    virtual void draw();
    virtual void onEnter();
    virtual void onExit();
    virtual void cleanup();

    // The animation is over: the director replaces this scene with the
    // incoming one at its next frame.
    void finish(void);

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

NS_CC_END

#endif // CC_TRANSITION_H
