#ifndef COCOS2D_H
#define COCOS2D_H

// Umbrella header of the engine: everything but the Qt glue.

#include "ccMacros.h"

// Objects and containers
#include "cocoa/CCAffineTransform.h"
#include "cocoa/CCArray.h"
#include "cocoa/CCAutoreleasePool.h"
#include "cocoa/CCBool.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCGeometry.h"
#include "cocoa/CCInteger.h"
#include "cocoa/CCObject.h"
#include "cocoa/CCSet.h"
#include "cocoa/CCString.h"
#include "cocoa/CCZone.h"

// Support
#include "support/CCNotificationCenter.h"
#include "support/CCPointExtension.h"
#include "support/TransformUtils.h"
#include "support/ccNextPOT.h"
#include "support/ccUTF8.h"
#include "support/data_support/ccCArray.h"
#include "support/data_support/uthash.h"
#include "support/user_default/CCUserDefault.h"
#include "support/zip_support/ZipFile.h"
#include "support/zip_support/ZipUtils.h"

// Math
#include "kazmath/kazmath.h"
#include "kazmath/GL/matrix.h"

// Platform
#include "platform/CCApplicationProtocol.h"
#include "platform/CCCommon.h"
#include "platform/CCEGLViewProtocol.h"
#include "platform/CCFileUtils.h"
#include "platform/CCGL.h"
#include "platform/CCImage.h"
#include "platform/CCPlatformMacros.h"
#include "platform/CCPlistReader.h"
#include "platform/CCTypeInfo.h"

// Scheduling and actions
#include "CCScheduler.h"
#include "actions/CCAction.h"
#include "actions/CCActionCatmullRom.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"
#include "actions/CCActionManager.h"
#include "actions/CCActionTween.h"

// Nodes, layers and scenes
#include "base_nodes/CCBlendProtocol.h"
#include "base_nodes/CCNode.h"
#include "base_nodes/CCNodeRGBA.h"
#include "base_nodes/CCRGBAProtocol.h"
#include "base_nodes/ccColorCascade.h"
#include "CCCamera.h"
#include "layers_scenes_transitions_nodes/CCAccelerometerDelegate.h"
#include "layers_scenes_transitions_nodes/CCLayer.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "layers_scenes_transitions_nodes/CCLayerGradient.h"
#include "layers_scenes_transitions_nodes/CCLayerMultiplex.h"
#include "layers_scenes_transitions_nodes/CCLayerRGBA.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "layers_scenes_transitions_nodes/CCTransition.h"

// Input
#include "touch_dispatcher/CCTouch.h"
#include "touch_dispatcher/CCTouchDelegateProtocol.h"
#include "touch_dispatcher/CCTouchDispatcher.h"
#include "touch_dispatcher/CCTouchHandler.h"
#include "keypad_dispatcher/CCKeypadDelegate.h"
#include "keypad_dispatcher/CCKeypadDispatcher.h"
#include "keypad_dispatcher/CCKeypadHandler.h"
#include "text_input_node/CCIMEDelegate.h"
#include "text_input_node/CCIMEDispatcher.h"

// Director
#include "CCDirector.h"
#include "CCConfiguration.h"

// Rendering
#include "ccTypes.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "shaders/ccShaders.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"
#include "textures/CCTextureCache.h"
#include "textures/CCTexturePVR.h"
#include "sprite_nodes/CCAnimation.h"
#include "sprite_nodes/CCAnimationCache.h"
#include "sprite_nodes/CCSprite.h"
#include "sprite_nodes/CCSpriteBatchNode.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "sprite_nodes/CCSpriteFrameCache.h"
#include "sprite_nodes/CCTextureProtocol.h"
#include "label_nodes/CCLabelBMFont.h"
#include "label_nodes/CCLabelProtocol.h"
#include "label_nodes/CCLabelTTF.h"
#include "misc_nodes/CCProgressTimer.h"
#include "misc_nodes/CCRenderTexture.h"
#include "effects/CCGrabber.h"
#include "effects/CCGrid.h"

// Script support
#include "script_support/CCScriptSupport.h"

#endif // COCOS2D_H
