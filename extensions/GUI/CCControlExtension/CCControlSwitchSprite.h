#ifndef CC_EXT_CONTROL_SWITCH_SPRITE_H
#define CC_EXT_CONTROL_SWITCH_SPRITE_H

#include "actions/CCActionTween.h"
#include "sprite_nodes/CCSprite.h"

namespace cocos2d {
class CCLabelTTF;
class CCTexture2D;

namespace extension {

// The moving part of a switch: a strip of the on and off images (with
// their labels) that slides horizontally and is drawn through a mask image
// by a two-texture shader; the thumb is a child drawn over it.
class CCControlSwitchSprite : public cocos2d::CCSprite, public cocos2d::CCActionTweenDelegate
{
public:
    CCControlSwitchSprite();
    virtual ~CCControlSwitchSprite();

    bool initWithMaskSprite(cocos2d::CCSprite* maskSprite, cocos2d::CCSprite* onSprite,
                            cocos2d::CCSprite* offSprite, cocos2d::CCSprite* thumbSprite,
                            cocos2d::CCLabelTTF* onLabel, cocos2d::CCLabelTTF* offLabel);

    // Tweens drive the slider x position; the key is not looked at.
    virtual void updateTweenAction(float value, const char* key);

    virtual float getOnPosition() { return m_fOnPosition; }
    virtual void setOnPosition(float value) { m_fOnPosition = value; }
    virtual float getOffPosition() { return m_fOffPosition; }
    virtual void setOffPosition(float value) { m_fOffPosition = value; }
    virtual cocos2d::CCTexture2D* getMaskTexture() { return m_pMaskTexture; }
    virtual void setMaskTexture(cocos2d::CCTexture2D* texture);
    virtual GLuint getTextureLocation() { return m_uTextureLocation; }
    virtual void setTextureLocation(GLuint location) { m_uTextureLocation = location; }
    virtual GLuint getMaskLocation() { return m_uMaskLocation; }
    virtual void setMaskLocation(GLuint location) { m_uMaskLocation = location; }
    virtual cocos2d::CCSprite* getOnSprite() { return m_pOnSprite; }
    virtual void setOnSprite(cocos2d::CCSprite* sprite);
    virtual cocos2d::CCSprite* getOffSprite() { return m_pOffSprite; }
    virtual void setOffSprite(cocos2d::CCSprite* sprite);
    virtual cocos2d::CCSprite* getThumbSprite() { return m_ThumbSprite; }
    virtual void setThumbSprite(cocos2d::CCSprite* sprite);
    virtual cocos2d::CCLabelTTF* getOnLabel() { return m_pOnLabel; }
    virtual void setOnLabel(cocos2d::CCLabelTTF* label);
    virtual cocos2d::CCLabelTTF* getOffLabel() { return m_pOffLabel; }
    virtual void setOffLabel(cocos2d::CCLabelTTF* label);

    virtual void draw();

    // Clamped to [off position, on position], then laid out.
    void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() { return m_fSliderXPosition; }
    // Places the parts and renders the strip through the mask.
    void needsLayout();
    float onSideWidth();
    float offSideWidth();

protected:
    float m_fSliderXPosition;
    float m_fOnPosition;
    float m_fOffPosition;
    cocos2d::CCTexture2D* m_pMaskTexture;
    GLuint m_uTextureLocation;
    GLuint m_uMaskLocation;
    cocos2d::CCSprite* m_pOnSprite;
    cocos2d::CCSprite* m_pOffSprite;
    cocos2d::CCSprite* m_ThumbSprite;
    cocos2d::CCLabelTTF* m_pOnLabel;
    cocos2d::CCLabelTTF* m_pOffLabel;
};

}  // namespace extension
}  // namespace cocos2d

#endif  // CC_EXT_CONTROL_SWITCH_SPRITE_H
