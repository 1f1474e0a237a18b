// The edit box without a GL view: no native field can be made, and the box
// must still work as a button that records its settings.

#include "ControlsTestSupport.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImpl.h"
#include "layers_scenes_transitions_nodes/CCScene.h"
#include "sprite_nodes/CCSpriteFrame.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

class EditBoxTest : public velmora::test::ControlsTest
{
protected:
    CCScale9Sprite* background()
    {
        return CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame::createWithTexture(solid(12, 12), CCRect(0, 0, 12, 12)));
    }
};

class ReturnLog : public CCEditBoxDelegate
{
public:
    void editBoxReturn(CCEditBox*) override { ++returns; }
    int returns = 0;
};

TEST_F(EditBoxTest, WithoutANativeFieldTheBoxIsAPlainButtonThatRecordsItsSettings)
{
    CCScale9Sprite* pressed = background();
    CCScale9Sprite* disabled = background();
    CCEditBox* box = CCEditBox::create(CCSize(100, 20), background(), pressed, disabled);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(pressed, box->getBackgroundSpriteForState(CCControlStateHighlighted));
    EXPECT_EQ(disabled, box->getBackgroundSpriteForState(CCControlStateDisabled));
    EXPECT_TRUE(box->getContentSize().equals(CCSize(100, 20)));
    EXPECT_FALSE(box->getZoomOnTouchDown());
    EXPECT_EQ(kEditBoxInputModeSingleLine, box->getInputMode());
    EXPECT_EQ(kEditBoxInputFlagNone, box->getInputFlag());

    // The box's limit starts at 0, the implementation's at "none".
    EXPECT_EQ(0, box->getMaxLength());
    EXPECT_EQ(-1, box->getImplementation()->getMaxLength());
    box->setMaxLength(7);
    EXPECT_EQ(7, box->getMaxLength());
    EXPECT_EQ(7, box->getImplementation()->getMaxLength());

    // No field: no text, but never a null one; null texts are ignored.
    box->setText("typed");
    box->setText(nullptr);
    EXPECT_STREQ("", box->getText());
    box->setPlaceHolder("hint");
    box->setPlaceHolder(nullptr);
    EXPECT_STREQ("hint", box->getPlaceHolder());

    // A click on the box, entering and leaving a scene: nothing to edit, no
    // delegate call.
    ReturnLog delegate;
    box->setDelegate(&delegate);
    CCScene* scene = CCScene::create();
    scene->addChild(box);
    scene->onEnter();
    box->setPosition(CCPoint(64, 64));
    box->sendActionsForControlEvents(CCControlEventTouchUpInside);
    EXPECT_FALSE(box->getImplementation()->isEditing());
    scene->onExit();
    scene->cleanup();
    EXPECT_EQ(0, delegate.returns);
}

}  // namespace
