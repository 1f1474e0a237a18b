#ifndef CC_TRANSITION_FLIP_H
#define CC_TRANSITION_FLIP_H

#include "layers_scenes_transitions_nodes/CCTransition.h"

NS_CC_BEGIN

// The outgoing scene turns away about the vertical axis; the incoming one
// turns in behind it.
class CC_DLL CCTransitionFlipX : public CCTransitionSceneOriented
{
public:
    static CCTransitionFlipX* create(float t, CCScene* s, tOrientation o);
    static CCTransitionFlipX* create(float t, CCScene* s);
    virtual void onEnter();
};

// The same turn seen from above: about the horizontal axis.
class CC_DLL CCTransitionFlipY : public CCTransitionSceneOriented
{
public:
    static CCTransitionFlipY* create(float t, CCScene* s, tOrientation o);
    static CCTransitionFlipY* create(float t, CCScene* s);
    virtual void onEnter();
};

// The same turn about a diagonal axis.
class CC_DLL CCTransitionFlipAngular : public CCTransitionSceneOriented
{
public:
    static CCTransitionFlipAngular* create(float t, CCScene* s, tOrientation o);
    static CCTransitionFlipAngular* create(float t, CCScene* s);
    virtual void onEnter();
};

// A vertical-axis flip while the scenes zoom out and back in.
class CC_DLL CCTransitionZoomFlipX : public CCTransitionSceneOriented
{
public:
    static CCTransitionZoomFlipX* create(float t, CCScene* s, tOrientation o);
    static CCTransitionZoomFlipX* create(float t, CCScene* s);
    virtual void onEnter();
};

// A horizontal-axis flip while the scenes zoom out and back in.
class CC_DLL CCTransitionZoomFlipY : public CCTransitionSceneOriented
{
public:
    static CCTransitionZoomFlipY* create(float t, CCScene* s, tOrientation o);
    static CCTransitionZoomFlipY* create(float t, CCScene* s);
    virtual void onEnter();
};

// A diagonal-axis flip while the scenes zoom out and back in.
class CC_DLL CCTransitionZoomFlipAngular : public CCTransitionSceneOriented
{
public:
    static CCTransitionZoomFlipAngular* create(float t, CCScene* s, tOrientation o);
    static CCTransitionZoomFlipAngular* create(float t, CCScene* s);
    virtual void onEnter();
};

NS_CC_END

#endif // CC_TRANSITION_FLIP_H
