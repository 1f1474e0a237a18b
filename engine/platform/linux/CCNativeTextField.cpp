#include "platform/linux/CCNativeTextField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>

#include <cmath>

#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

namespace {

// Text is inset this far from the edges of the field, in points.
const int kTextInset = 5;

int codePointCount(const QString& text)
{
    // A surrogate pair is one character.
    int count = 0;
    for (int i = 0; i < text.size(); ++i)
    {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        {
            ++i;
        }
        ++count;
    }
    return count;
}

QColor toQColor(const ccColor3B& c)
{
    return QColor(c.r, c.g, c.b);
}

} // namespace

struct CCNativeTextField::Impl
{
    QPointer<QLineEdit> widget;
    CCNativeTextFieldDelegate* delegate = nullptr;
    CCSize size;
    CCPoint origin;
    // The text as UTF-8, kept in step with the widget.
    std::string text;
    // What the text was before the user's last accepted change.
    QString acceptedText;
    int maxLength = -1;
    bool editing = false;
    bool visible = false;
    float fontSize = 0; // points; 0 until set
    QString fontFamily;
    CCNativeTextFieldHint hint = kNativeTextFieldHintAny;

    void applyHints()
    {
        QLineEdit* pField = widget;
        if (!pField)
        {
            return;
        }
        Qt::InputMethodHints hints = Qt::ImhNone;
        switch (hint)
        {
        case kNativeTextFieldHintEmail:
            hints = Qt::ImhEmailCharactersOnly;
            break;
        case kNativeTextFieldHintDigits:
            hints = Qt::ImhDigitsOnly;
            break;
        case kNativeTextFieldHintPhone:
            hints = Qt::ImhDialableCharactersOnly;
            break;
        case kNativeTextFieldHintUrl:
            hints = Qt::ImhUrlCharactersOnly;
            break;
        case kNativeTextFieldHintDecimal:
            hints = Qt::ImhFormattedNumbersOnly;
            break;
        case kNativeTextFieldHintAny:
            break;
        }
        if (pField->echoMode() == QLineEdit::Password)
        {
            hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        }
        pField->setInputMethodHints(hints);
    }

    float zoom() const
    {
        EAGLView* pView = EAGLView::sharedEGLView();
        return pView ? pView->frameZoomFactor() : 1.0f;
    }

    // Qt's geometry is top-left based and in widget pixels.
    void place()
    {
        QWidget* pField = widget;
        if (!pField || !pField->parentWidget())
        {
            return;
        }
        const float z = zoom();
        const int viewHeight = pField->parentWidget()->height();
        const int w = (int)std::lround(size.width * z);
        const int h = (int)std::lround(size.height * z);
        const int x = (int)std::lround(origin.x * z);
        const int top = viewHeight - (int)std::lround((origin.y + size.height) * z);
        pField->setGeometry(x, top, w, h);

        QFont font = pField->font();
        if (!fontFamily.isEmpty())
        {
            font.setFamily(fontFamily);
        }
        font.setPixelSize(std::max(1, (int)std::lround(fontSize * z)));
        pField->setFont(font);
        // The inset shrinks vertically where a line of the font would not
        // fit between the margins: clipped text is unreadable.
        const int inset = (int)std::lround(kTextInset * z);
        const int lineHeight = QFontMetrics(font).height();
        const int insetV = std::max(0, std::min(inset, (h - lineHeight) / 2));
        static_cast<QLineEdit*>(pField)->setTextMargins(inset, insetV, inset, insetV);
    }

    void beginEditing()
    {
        if (editing)
        {
            return;
        }
        editing = true;
        if (delegate)
        {
            delegate->nativeTextFieldDidBeginEditing();
        }
    }

    void endEditing()
    {
        if (!editing)
        {
            return;
        }
        editing = false;
        if (delegate)
        {
            delegate->nativeTextFieldDidEndEditing();
        }
    }

    void returnPressed()
    {
        if (delegate)
        {
            delegate->nativeTextFieldReturn();
        }
    }

    // The user changed the text: refuse a change that grows the text past
    // the limit (the whole change, so nothing is cut in the middle of a
    // character), otherwise report it.
    void userEdited(const QString& newText)
    {
        QLineEdit* pField = widget;
        if (!pField)
        {
            return;
        }
        if (maxLength >= 0)
        {
            const int length = codePointCount(newText);
            if (length > maxLength && length > codePointCount(acceptedText))
            {
                const int cursor = std::min<int>(pField->cursorPosition(), (int)acceptedText.size());
                const QSignalBlocker blocker(pField);
                pField->setText(acceptedText);
                pField->setCursorPosition(cursor);
                return;
            }
        }
        acceptedText = newText;
        text = newText.toStdString();
        if (delegate)
        {
            // A copy: the delegate may set the text while it reads this.
            const std::string reported = text;
            delegate->nativeTextFieldTextChanged(reported);
        }
    }

    void textSetByCode(const QString& newText)
    {
        acceptedText = newText;
        text = newText.toStdString();
    }
};

namespace {

class TextFieldWidget : public QLineEdit
{
public:
    TextFieldWidget(CCNativeTextField::Impl* pOwner, QWidget* parent)
        : QLineEdit(parent)
        , m_pOwner(pOwner)
    {
    }

    void detach() { m_pOwner = nullptr; }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        if (m_pOwner)
        {
            m_pOwner->beginEditing();
        }
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        // A context menu or another window taking the focus for a while
        // does not end editing: the field keeps its focus in its window.
        if (m_pOwner && e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        {
            m_pOwner->endEditing();
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        QLineEdit::keyPressEvent(e);
        if (m_pOwner && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
        {
            m_pOwner->returnPressed();
            // The delegate may have destroyed the field (which detaches this
            // widget), here or in the focus change: losing the focus ends
            // editing, and the delegate may let go of the field then.
            if (m_pOwner && parentWidget())
            {
                parentWidget()->setFocus(Qt::OtherFocusReason);
            }
            if (m_pOwner)
            {
                m_pOwner->endEditing();
            }
        }
    }

private:
    CCNativeTextField::Impl* m_pOwner;
};

} // namespace

CCNativeTextField* CCNativeTextField::create(const CCSize& size)
{
    EAGLView* pView = EAGLView::sharedEGLView();
    if (!pView)
    {
        return nullptr;
    }

    Impl* pImpl = new Impl();
    pImpl->size = size;
    pImpl->fontSize = size.height * 2.0f / 3.0f;

    TextFieldWidget* pField = new TextFieldWidget(pImpl, pView);
    pImpl->widget = pField;
    pField->hide();
    pField->setFrame(false);
    pField->setAutoFillBackground(false);
    pField->setAttribute(Qt::WA_NoSystemBackground);
    pField->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = pField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    pField->setPalette(palette);
    pImpl->fontFamily = QApplication::font().family();

    QObject::connect(pField, &QLineEdit::textEdited, pField, [pImpl, pField](const QString& newText) {
        // Only while the field still belongs to its owner.
        if (pImpl->widget == pField)
        {
            pImpl->userEdited(newText);
        }
    });

    pImpl->place();
    return new CCNativeTextField(pImpl);
}

CCNativeTextField::CCNativeTextField(Impl* pImpl)
    : m_pImpl(pImpl)
{
}

CCNativeTextField::~CCNativeTextField()
{
    m_pImpl->delegate = nullptr;
    if (QLineEdit* pField = m_pImpl->widget)
    {
        static_cast<TextFieldWidget*>(pField)->detach();
        QObject::disconnect(pField, nullptr, nullptr, nullptr);
        m_pImpl->widget = nullptr;
        // Hand the keyboard back to the GL view before the field goes.
        if (pField->hasFocus() && pField->parentWidget())
        {
            pField->parentWidget()->setFocus(Qt::OtherFocusReason);
        }
        // Hidden at once, deleted once control is back in the event loop:
        // this may run inside one of the field's own event handlers.
        pField->hide();
        pField->deleteLater();
    }
    delete m_pImpl;
}

void CCNativeTextField::setDelegate(CCNativeTextFieldDelegate* pDelegate)
{
    m_pImpl->delegate = pDelegate;
}

void CCNativeTextField::setOrigin(const CCPoint& origin)
{
    m_pImpl->origin = origin;
    m_pImpl->place();
}

CCRect CCNativeTextField::getFrame() const
{
    return CCRect(m_pImpl->origin.x, m_pImpl->origin.y, m_pImpl->size.width, m_pImpl->size.height);
}

void CCNativeTextField::setVisible(bool visible)
{
    m_pImpl->visible = visible;
    QLineEdit* pField = m_pImpl->widget;
    if (!pField)
    {
        return;
    }
    if (visible)
    {
        m_pImpl->place();
        pField->show();
        pField->raise();
    }
    else
    {
        // A hidden field cannot keep the keyboard.
        unfocus();
        pField->hide();
    }
}

bool CCNativeTextField::isVisible() const
{
    return m_pImpl->visible;
}

void CCNativeTextField::setFont(const char* name, float size)
{
    if (name && name[0])
    {
        m_pImpl->fontFamily = QString::fromUtf8(name);
    }
    if (size > 0)
    {
        m_pImpl->fontSize = size;
    }
    m_pImpl->place();
}

void CCNativeTextField::setTextColor(const ccColor3B& color)
{
    if (QLineEdit* pField = m_pImpl->widget)
    {
        QPalette palette = pField->palette();
        palette.setColor(QPalette::Text, toQColor(color));
        pField->setPalette(palette);
    }
}

void CCNativeTextField::setPlaceholderColor(const ccColor3B& color)
{
    if (QLineEdit* pField = m_pImpl->widget)
    {
        QPalette palette = pField->palette();
        palette.setColor(QPalette::PlaceholderText, toQColor(color));
        pField->setPalette(palette);
    }
}

void CCNativeTextField::setText(const char* text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    if (QLineEdit* pField = m_pImpl->widget)
    {
        pField->setText(value);
    }
    m_pImpl->textSetByCode(value);
}

const std::string& CCNativeTextField::getText() const
{
    return m_pImpl->text;
}

void CCNativeTextField::setPlaceholder(const char* text)
{
    if (QLineEdit* pField = m_pImpl->widget)
    {
        pField->setPlaceholderText(QString::fromUtf8(text ? text : ""));
    }
}

std::string CCNativeTextField::getPlaceholder() const
{
    QLineEdit* pField = m_pImpl->widget;
    return pField ? pField->placeholderText().toStdString() : std::string();
}

void CCNativeTextField::setMaxLength(int length)
{
    m_pImpl->maxLength = length < 0 ? -1 : length;
}

int CCNativeTextField::getMaxLength() const
{
    return m_pImpl->maxLength;
}

void CCNativeTextField::setPasswordMode(bool on)
{
    if (QLineEdit* pField = m_pImpl->widget)
    {
        pField->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
        m_pImpl->applyHints();
    }
}

bool CCNativeTextField::isPasswordMode() const
{
    QLineEdit* pField = m_pImpl->widget;
    return pField && pField->echoMode() == QLineEdit::Password;
}

void CCNativeTextField::setInputHint(CCNativeTextFieldHint hint)
{
    m_pImpl->hint = hint;
    m_pImpl->applyHints();
}

void CCNativeTextField::focus()
{
    QLineEdit* pField = m_pImpl->widget;
    if (!pField || !pField->isVisible())
    {
        return;
    }
    pField->setFocus(Qt::OtherFocusReason);
    // While the window is inactive Qt sends no focus event; editing begins
    // all the same, as the field is the window's focus widget.
    m_pImpl->beginEditing();
}

void CCNativeTextField::unfocus()
{
    QLineEdit* pField = m_pImpl->widget;
    if (pField && pField->hasFocus() && pField->parentWidget())
    {
        pField->parentWidget()->setFocus(Qt::OtherFocusReason);
    }
    else if (pField && pField->window() && pField->window()->focusWidget() == pField)
    {
        pField->clearFocus();
    }
    m_pImpl->endEditing();
}

bool CCNativeTextField::isEditing() const
{
    return m_pImpl->editing;
}

NS_CC_END
