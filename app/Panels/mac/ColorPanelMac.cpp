#include "ColorPanelMac.h"

#include <QApplication>
#include <QColorDialog>
#include <QPointer>

#include <string>

#include "EngineNotifications.h"
#include "cocoa/CCDictionary.h"
#include "cocoa/CCInteger.h"
#include "platform/CCCommon.h"
#include "support/CCNotificationCenter.h"

using namespace cocos2d;

namespace {

// The one object the shared chooser reports to: the newest initData wins.
ColorPanelMac* s_target = nullptr;

// The application's colour chooser: one window, kept between uses, that
// reports every colour as the user moves through it, like the system colour
// panel it stands for.
QColorDialog* sharedColorDialog()
{
    static QPointer<QColorDialog> s_dialog;
    if (!s_dialog && qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
        s_dialog = new QColorDialog();
        s_dialog->setOption(QColorDialog::NoButtons, true);
        s_dialog->setOption(QColorDialog::ShowAlphaChannel, true);
        s_dialog->setWindowTitle(QStringLiteral("Colors"));
        QObject::connect(s_dialog.data(), &QColorDialog::currentColorChanged, [](const QColor& colour) {
            if (s_target)
            {
                s_target->changeColor(colour.redF(), colour.greenF(), colour.blueF(), colour.alphaF());
            }
        });
        // Freed with the application, not at exit after it.
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, s_dialog.data(), &QObject::deleteLater);
    }
    return s_dialog;
}

int channel(double component)
{
    if (!(component > 0))
    {
        return 0;
    }
    // The product of an exact channel may land a hair below it.
    return component >= 1 ? 255 : (int)(component * 255 + 1e-6);
}

} // namespace

ColorPanelMac::ColorPanelMac()
    : m_nSenderTag(0)
{
}

ColorPanelMac::~ColorPanelMac()
{
    if (s_target == this)
    {
        s_target = nullptr;
    }
}

void ColorPanelMac::initData()
{
    QColorDialog* dialog = sharedColorDialog();
    if (!dialog)
    {
        CCLog("Colour chooser: there is no application window to show it in");
        return;
    }
    s_target = this;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ColorPanelMac::setColorStyle(int senderTag)
{
    m_nSenderTag = senderTag;
}

bool ColorPanelMac::isTarget() const
{
    return s_target == this;
}

void ColorPanelMac::changeColor(double red, double green, double blue, double alpha)
{
    CCDictionary* info = CCDictionary::create();
    info->setObject(CCInteger::create(channel(red)), std::string("red"));
    info->setObject(CCInteger::create(channel(green)), std::string("green"));
    info->setObject(CCInteger::create(channel(blue)), std::string("blue"));
    info->setObject(CCInteger::create(channel(alpha)), std::string("alpha"));
    const char* name = kNotificationSetImageFilterBarColorBtn;
    if (m_nSenderTag == 551)
    {
        name = kNotificationTextFontColorChanged;
    }
    else if (m_nSenderTag == 552)
    {
        name = kNotificationTextEdgeColorChanged;
    }
    else
    {
        info->setObject(CCInteger::create(m_nSenderTag - 500), std::string("paramIndex"));
        info->setObject(CCInteger::create(4), std::string("type"));
    }
    CCNotificationCenter::sharedNotificationCenter()->postNotification(name, info);
}
