/*
 * Turns picks in one shared, buttonless Qt font dialog into engine notifications that carry a font
 * file's path. initData points the dialog at one object through s_target; the dialog's change
 * signal then calls that object's changeFont, which asks fontconfig for a file and posts it with
 * the size. The dialog and both statics are shared by all panel objects, so an object that goes
 * away has to withdraw itself as target.
 */
#include "FontPanelMac.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPointer>

#include <fontconfig/fontconfig.h>

#include "EngineNotifications.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCFloat.h"
#include "cocoa/CCString.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// The one object the shared chooser reports to: the newest initData wins.
FontPanelMac* s_target = nullptr;
// True once the dialog holds a start font or a picked one; later initData calls then leave its
// font alone.
bool s_hasSelection = false;

QFontDialog* sharedFontDialog()
{
    static QPointer<QFontDialog> s_dialog;
    // Widgets need a QApplication: without one the pointer stays null and initData gives up before
    // it changes the target.
    if (!s_dialog && qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        s_dialog = new QFontDialog();
        s_dialog->setOption(QFontDialog::NoButtons, true);
        s_dialog->setWindowTitle(QStringLiteral("Fonts"));
        QObject::connect(s_dialog.data(), &QFontDialog::currentFontChanged, [](const QFont& font) {
            s_hasSelection = true;
            if (s_target)
            {
                // Qt gives a point size of -1 for a font sized in pixels; its pixel size is then
                // passed on unconverted.
                const float size = font.pointSizeF() > 0 ? (float)font.pointSizeF() : (float)font.pixelSize();
                s_target->changeFont(font.family().toStdString(), font.bold(), font.italic(), size);
            }
        });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, s_dialog.data(), &QObject::deleteLater);
    }
    return s_dialog;
}

} // namespace

FontPanelMac::FontPanelMac() = default;

FontPanelMac::~FontPanelMac()
{
    // A newer object may have taken over the chooser; clearing unconditionally would cut that one
    // off.
    if (s_target == this)
    {
        s_target = nullptr;
    }
}

void FontPanelMac::initData()
{
    QFontDialog* dialog = sharedFontDialog();
    if (!dialog)
    {
        CCLog("Font chooser: there is no application window to show it in");
        return;
    }
    s_target = this;
    if (!s_hasSelection)
    {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setPointSizeF(72);
        // Choosing the start font is no user choice: nothing is reported.
        s_target = nullptr;
        // The change signal runs its handler inside this call, so the target may only be restored
        // afterwards.
        dialog->setCurrentFont(font);
        s_target = this;
        s_hasSelection = true;
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

bool FontPanelMac::isTarget() const
{
    return s_target == this;
}

void FontPanelMac::changeFont(const std::string& family, bool bold, bool italic, float size)
{
    const std::string file = fontFileForFamily(family, bold, italic);
    if (file.empty())
    {
        CCLog("Font chooser: no font file for \"%s\"", family.c_str());
        return;
    }
    CCDictionary* info = CCDictionary::create();
    info->setObject(CCString::create(file), std::string("fontName"));
    info->setObject(CCFloat::create(size), std::string("fontSize"));
    CCNotificationCenter::sharedNotificationCenter()->postNotification(kNotificationTextFontChanged, info);
}

std::vector<std::string> FontPanelMac::families()
{
    std::vector<std::string> names;
    const QStringList list = QFontDatabase::families();
    for (const QString& family : list)
    {
        names.push_back(family.toStdString());
    }
    return names;
}

std::string FontPanelMac::fontFileForFamily(const std::string& family, bool bold, bool italic)
{
    if (!FcInit())
    {
        return std::string();
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
    {
        return std::string();
    }
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Outline fonts only: the glyph-text library draws their outlines.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions before a match: the configured rules first, then
    // defaults for whatever the pattern still leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // This is a nearest match, not an exact one: an unknown family usually still yields some
    // font's path.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string path;
    if (match)
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        {
            // The string belongs to the match, so it is copied before the match is destroyed.
            path = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    return path;
}
