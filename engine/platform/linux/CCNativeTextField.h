#ifndef CC_NATIVE_TEXT_FIELD_LINUX_H
#define CC_NATIVE_TEXT_FIELD_LINUX_H

#include <string>

#include "ccTypes.h"
#include "cocoa/CCGeometry.h"
#include "platform/CCPlatformMacros.h"

NS_CC_BEGIN

// What a native text field tells its owner while the user edits. Called on
// the main thread, from the toolkit's event handling.
class CC_DLL CCNativeTextFieldDelegate
{
public:
    virtual ~CCNativeTextFieldDelegate() {}

    virtual void nativeTextFieldDidBeginEditing() = 0;
    // The whole text after each change the user made (typing, pasting,
    // deleting, an input-method commit); never for setText.
    virtual void nativeTextFieldTextChanged(const std::string& text) = 0;
    // Return or Enter was pressed; editing ends right after.
    virtual void nativeTextFieldReturn() {}
    // Editing ended: Return, a click elsewhere, or unfocus().
    virtual void nativeTextFieldDidEndEditing() = 0;
};

// Which keyboard layout an input method should offer; the field accepts any
// text whatever the hint.
enum CCNativeTextFieldHint
{
    kNativeTextFieldHintAny,
    kNativeTextFieldHintEmail,
    kNativeTextFieldHintDigits,
    kNativeTextFieldHintPhone,
    kNativeTextFieldHintUrl,
    kNativeTextFieldHintDecimal,
};

// A single-line, frameless text field with a transparent background that
// floats over the shared GL view (a child widget of it), so that text is
// edited with the platform's keyboard handling and input methods.
//
// Geometry is in GL-view points with the origin at the view's bottom left,
// as the engine's frame is; the view's zoom factor is applied here. The
// field starts hidden. Text crosses this interface as UTF-8.
class CC_DLL CCNativeTextField
{
public:
    // A field of the given size in the shared GL view; null when there is
    // no GL view.
    static CCNativeTextField* create(const CCSize& size);
    // Takes the field out of the view. The delegate hears nothing more.
    ~CCNativeTextField();

    void setDelegate(CCNativeTextFieldDelegate* pDelegate);

    // Places the field's lower-left corner; its size is kept.
    void setOrigin(const CCPoint& origin);
    // In GL-view points, origin bottom-left.
    CCRect getFrame() const;

    void setVisible(bool visible);
    bool isVisible() const;

    // An empty name keeps the family, a size <= 0 keeps the size (pixels).
    void setFont(const char* name, float size);
    void setTextColor(const ccColor3B& color);
    void setPlaceholderColor(const ccColor3B& color);

    // Malformed UTF-8 becomes U+FFFD. Not bounded by the maximum length:
    // the bound applies to what the user enters.
    void setText(const char* text);
    const std::string& getText() const;
    void setPlaceholder(const char* text);
    std::string getPlaceholder() const;

    // The most characters (code points) the user may bring the text to; a
    // negative value means no limit. An edit that would pass it is refused
    // whole; deleting is always allowed.
    void setMaxLength(int length);
    int getMaxLength() const;

    // Shows each character as a bullet.
    void setPasswordMode(bool on);
    bool isPasswordMode() const;
    void setInputHint(CCNativeTextFieldHint hint);

    // Gives the field the keyboard focus (a hidden field cannot take it)
    // and begins editing.
    void focus();
    // Hands the focus back to the GL view; ends editing when it was on.
    void unfocus();
    bool isEditing() const;

    // Defined with the toolkit code; opaque here.
    struct Impl;

private:
    explicit CCNativeTextField(Impl* pImpl);
    CCNativeTextField(const CCNativeTextField&);
    CCNativeTextField& operator=(const CCNativeTextField&);

    Impl* m_pImpl;
};

NS_CC_END

#endif // CC_NATIVE_TEXT_FIELD_LINUX_H
