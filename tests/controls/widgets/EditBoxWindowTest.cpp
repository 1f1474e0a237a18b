// The edit box in a real window under Xvfb: its native field over the GL
// view takes real key events and input-method commits, reports them to the
// delegate in order, masks a password on screen, bounds what the user
// enters, follows the box and leaves the screen with it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "GLContext.h"
#include "GUI/CCEditBox/CCEditBox.h"
#include "GUI/CCEditBox/CCEditBoxImplLinux.h"
#include "SceneWindow.h"
#include "cocoa/CCAutoreleasePool.h"
#include "layers_scenes_transitions_nodes/CCLayerColor.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "textures/CCTexture2D.h"
#include "TestArtefacts.h"

using namespace cocos2d;
using namespace cocos2d::extension;

namespace {

const int kWidth = 320;
const int kHeight = 240;

class DelegateLog : public CCEditBoxDelegate
{
public:
    void editBoxEditingDidBegin(CCEditBox*) override { calls.push_back("begin"); }
    void editBoxEditingDidEnd(CCEditBox*) override { calls.push_back("end"); }
    void editBoxTextChanged(CCEditBox*, const std::string& text) override { calls.push_back("changed:" + text); }
    void editBoxReturn(CCEditBox*) override { calls.push_back("return"); }
    std::vector<std::string> calls;
};

CCScale9Sprite* greyBackground()
{
    std::vector<unsigned char> grey(16 * 16 * 4, 90);
    for (size_t i = 3; i < grey.size(); i += 4) grey[i] = 255;
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithData(grey.data(), kCCTexture2DPixelFormat_RGBA8888, 16, 16, CCSize(16, 16));
    texture->autorelease();
    return CCScale9Sprite::createWithSpriteFrame(CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 16, 16)));
}

// A 200 x 30 box centred in a dark window, its delegate logging.
class EditBoxWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<velmora::test::SceneWindow>(kWidth, kHeight, [this] {
            CCScene* scene = CCScene::create();
            scene->addChild(CCLayerColor::create(ccc4(20, 30, 60, 255), kWidth, kHeight));
            box = CCEditBox::create(CCSize(200, 30), greyBackground());
            box->retain();
            box->setPosition(CCPoint(160, 120));
            box->setDelegate(&log);
            scene->addChild(box, 1);
            return scene;
        });
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(velmora::test::SceneWindow::waitFrames(2));
        window->window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window->window()));
        ASSERT_NE(nullptr, box);
        field = fieldWidget();
        ASSERT_NE(nullptr, field);
    }

    void TearDown() override
    {
        if (box) box->release();
        window.reset();
        CCPoolManager::purgePoolManager();
    }

    QLineEdit* fieldWidget()
    {
        const QList<QLineEdit*> fields = window->view().findChildren<QLineEdit*>();
        return fields.size() == 1 ? fields.front() : nullptr;
    }

    // Real input, through the window system to the focus widget.
    void type(const QString& text)
    {
        for (QChar c : text) QTest::keyClick(window->window().windowHandle(), c.toLatin1());
    }
    void key(Qt::Key k) { QTest::keyClick(window->window().windowHandle(), k); }
    // An input method commits text into the focused widget.
    static void commit(const QString& text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    void clickBox()
    {
        QTest::mouseClick(window->window().windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(160, 120));
        QCoreApplication::processEvents();
    }

    QImage grabField()
    {
        return window->window().grab(field->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    static void save(const QImage& image, const char* name)
    {
        velmora::test::saveArtefact(image, QString::fromUtf8(name));
    }

    std::unique_ptr<velmora::test::SceneWindow> window;
    CCEditBox* box = nullptr;
    QLineEdit* field = nullptr;
    DelegateLog log;
};

TEST_F(EditBoxWindowTest, TypingReachesTheDelegateInOrderAndReturnEndsEditing)
{
    clickBox();
    EXPECT_EQ(field, QApplication::focusWidget());
    EXPECT_TRUE(box->getImplementation()->isEditing());

    type("ab");
    key(Qt::Key_Backspace);
    type("c");
    commit(QString::fromUtf8("é"));
    key(Qt::Key_Return);

    EXPECT_EQ((std::vector<std::string>{"begin", "changed:a", "changed:ab", "changed:a", "changed:ac",
                                        "changed:acé", "end", "return"}),
              log.calls);
    EXPECT_STREQ("acé", box->getText());
    EXPECT_FALSE(box->getImplementation()->isEditing());
    // The keyboard is back with the GL view.
    EXPECT_EQ(&window->view(), QApplication::focusWidget());

    // Text set by code is no edit.
    log.calls.clear();
    box->setText("set");
    EXPECT_STREQ("set", box->getText());
    EXPECT_EQ("set", field->text().toStdString());
    EXPECT_TRUE(log.calls.empty());
}

// A delegate that takes the box out of its scene and drops the last
// reference when editing ends on Return, as a panel closing itself does.
class LettingGo : public DelegateLog
{
public:
    explicit LettingGo(CCEditBox*& box) : m_box(box) {}
    void editBoxReturn(CCEditBox* sender) override
    {
        DelegateLog::editBoxReturn(sender);
        m_box->removeFromParent();
        m_box->release();
        m_box = nullptr;
    }

private:
    CCEditBox*& m_box;
};

TEST_F(EditBoxWindowTest, ADelegateMayLetGoOfTheBoxWhenReturnEndsEditing)
{
    LettingGo letting(box);
    box->setDelegate(&letting);
    clickBox();
    type("go");
    QPointer<QLineEdit> watch(field);
    key(Qt::Key_Return);

    EXPECT_EQ(nullptr, box);
    EXPECT_EQ((std::vector<std::string>{"begin", "changed:g", "changed:go", "end", "return"}), letting.calls);
    EXPECT_EQ(&window->view(), QApplication::focusWidget());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(EditBoxWindowTest, PasswordModeMasksTheTextOnScreen)
{
    box->setFontColor(ccc3(255, 255, 255));
    box->setInputFlag(kEditBoxInputFlagPassword);
    clickBox();
    type("secret");
    key(Qt::Key_Return);
    // The delegate gets the real text.
    ASSERT_GE(log.calls.size(), 3u);
    EXPECT_EQ("changed:secret", log.calls[log.calls.size() - 3]);
    EXPECT_STREQ("secret", box->getText());

    const QImage masked = grabField();
    save(window->window().grab().toImage(), "editbox_password.png");
    box->setText("qwerty");
    const QImage otherMasked = grabField();
    box->setText("");
    const QImage empty = grabField();
    box->setInputFlag(kEditBoxInputFlagNone);
    box->setText("qwerty");
    const QImage shown = grabField();
    save(window->window().grab().toImage(), "editbox_plain.png");

    // Something is drawn, the same for any text of that length, and it is
    // not the text.
    EXPECT_NE(empty, masked);
    EXPECT_EQ(masked, otherMasked);
    EXPECT_NE(masked, shown);
    EXPECT_NE(empty, shown);
}

TEST_F(EditBoxWindowTest, EnteredTextIsBoundedByTheMaximumLengthAndStaysValidUtf8)
{
    box->setMaxLength(4);
    clickBox();
    type("ab");
    // Would make five characters: refused whole, not cut.
    commit(QString::fromUtf8("日本語"));
    EXPECT_STREQ("ab", box->getText());
    // Four characters, one of them outside the basic plane.
    commit(QString::fromUtf8("日😀"));
    EXPECT_STREQ("ab日😀", box->getText());
    type("x");
    EXPECT_STREQ("ab日😀", box->getText());
    // Deleting is always allowed.
    key(Qt::Key_Backspace);
    EXPECT_STREQ("ab日", box->getText());

    EXPECT_EQ((std::vector<std::string>{"begin", "changed:a", "changed:ab", "changed:ab日😀", "changed:ab日"}),
              log.calls);

    // Malformed bytes set by code come back as valid UTF-8.
    box->setText("\xff" "ok");
    EXPECT_STREQ("\xEF\xBF\xBD" "ok", box->getText());
}

TEST_F(EditBoxWindowTest, TheFieldFollowsTheBoxAndLeavesTheScreenWithIt)
{
    // Frameless, transparent, white 20-pixel text, its top-left corner on
    // the box's: the box spans x 60..260 and
    // y 105..135 in GL points, so the field's top is 240 - 135 = 105.
    EXPECT_TRUE(field->isVisible());
    EXPECT_FALSE(field->hasFrame());
    EXPECT_EQ(QRect(60, 105, 200, 30), field->geometry());
    EXPECT_EQ(20, field->font().pixelSize());
    EXPECT_EQ(QColor(Qt::white), field->palette().color(QPalette::Text));
    EXPECT_EQ(0, field->palette().color(QPalette::Base).alpha());
    // The text is inset 5 points at the sides, and as far as the line
    // leaves room for (at most 5) at the top and bottom.
    const QMargins margins = field->textMargins();
    EXPECT_EQ(5, margins.left());
    EXPECT_EQ(5, margins.right());
    EXPECT_GE(30 - margins.top() - margins.bottom(), field->fontMetrics().height());
    // The box's grey background shows through the field.
    const QImage shot = window->window().grab().toImage();
    save(shot, "editbox_field.png");
    EXPECT_EQ(qRgb(90, 90, 90), shot.pixel(field->geometry().center()) | 0xff000000);

    // A font name alone is not handed on; the size then brings both.
    box->setFontName("Liberation Serif");
    EXPECT_EQ(20, field->font().pixelSize());
    box->setFontSize(12);
    EXPECT_EQ(12, field->font().pixelSize());
    EXPECT_EQ("Liberation Serif", field->font().family().toStdString());

    // Moving the box moves the field; resizing the box does not resize it.
    box->setPosition(CCPoint(100, 50));
    EXPECT_EQ(QRect(0, 175, 200, 30), field->geometry());
    box->setPreferredSize(CCSize(150, 40));
    EXPECT_EQ(QSize(200, 30), field->size());

    box->setVisible(false);
    EXPECT_FALSE(field->isVisible());
    box->setVisible(true);
    EXPECT_TRUE(field->isVisible());

    // Leaving the scene ends editing and takes the field off the screen.
    box->setPosition(CCPoint(160, 120));
    clickBox();
    ASSERT_EQ(field, QApplication::focusWidget());
    log.calls.clear();
    box->removeFromParent();
    EXPECT_EQ((std::vector<std::string>{"end", "return"}), log.calls);
    EXPECT_FALSE(field->isVisible());

    // Destroying the box destroys its field.
    QPointer<QLineEdit> watch(field);
    box->release();
    box = nullptr;
    CCPoolManager::purgePoolManager();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(nullptr, fieldWidget());
}

}  // namespace
