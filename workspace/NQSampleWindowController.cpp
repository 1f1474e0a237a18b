/*
 * Shows the welcome dialog with two clickable sample photos and a check box for start-up.
 * showHelpWindow builds the window on first use, sets the check box picture from the stored
 * setting and opens it. Clicking a photo looks up its file, closes the dialog and posts the path,
 * while clicking the check box flips the stored setting. Tags of 100 plus the sample number tie
 * each photo button to its file.
 */
#include "NQSampleWindowController.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ControllerWindow.h"
#include "NotificationCenter.h"
#include "ResourceRoot.h"
#include "Settings.h"
#include "WorkspaceNotifications.h"
#include "WorkspaceResources.h"

using namespace workspace_notifications;

namespace {

// Settings key; true means the window is not wanted at start-up. showHelpWindow uses it only to
// choose the picture and opens the window either way, so the start-up caller has to test it.
const QString kHideSampleWindow = QStringLiteral("hideSampleWindow");

}  // namespace

NQSampleWindowController::NQSampleWindowController() = default;

NQSampleWindowController::~NQSampleWindowController() { deleteControllerWindow(this, m_windowMain); }

QString NQSampleWindowController::samplePath(int n) {
    const std::string path = velmora::resourcePath("sample" + std::to_string(n) + ".jpg");
    if (path.empty()) return QString();
    const QString file = QString::fromStdString(path);
    // Only an existing regular file counts, so callers can take a non-empty result as a file that
    // was there at the time of the call.
    return QFileInfo(file).isFile() ? file : QString();
}

void NQSampleWindowController::awakeFromNib() {
    if (m_windowMain) return;
    const QString name = workspaceBundleName();
    m_windowMain = new QDialog();
    m_windowMain->setObjectName(QStringLiteral("sampleWindow"));
    m_windowMain->setWindowTitle(QStringLiteral("%1 Samples").arg(name));
    m_windowMain->setStyleSheet(QStringLiteral("QDialog { background: #2b2d30; } QLabel { color: #e8e8e8; }"));
    auto* column = new QVBoxLayout(m_windowMain);
    m_LabelWelcom = new QLabel(QStringLiteral("Welcome to %1").arg(name), m_windowMain);
    m_LabelWelcom->setStyleSheet(QStringLiteral("font-size: 22px;"));
    m_LabelInfo = new QLabel(
        QStringLiteral("To start working in %1, first open or import an image. Click a sample below to gain a quick "
                       "view of how to cut out an object or a person.")
            .arg(name),
        m_windowMain);
    m_LabelInfo->setWordWrap(true);
    column->addWidget(m_LabelWelcom);
    column->addWidget(m_LabelInfo);

    auto* samples = new QHBoxLayout();
    // Each label says what its photo shows.
    const QString texts[] = {myLibraryLocalizedString(QStringLiteral("Coffee cup")),
                             myLibraryLocalizedString(QStringLiteral("Astronaut"))};
    // n counts from 1 as the file names do: the second round gives tag 102, "sample2.jpg" and
    // texts[1].
    for (int n = 1; n <= 2; ++n) {
        auto* box = new QVBoxLayout();
        auto* button = new QPushButton(m_windowMain);
        button->setProperty("tag", 100 + n);
        button->setFixedSize(260, 180);
        const QImage photo = myLibraryImageNamed(QStringLiteral("sample%1.jpg").arg(n));
        // Without its photo the button stays blank but can still be clicked; onButton then posts
        // whatever samplePath finds.
        if (!photo.isNull()) {
            // Fitted into 250 by 170 with its proportions kept: a 1000 by 500 photo becomes 250 by
            // 125. The box leaves a margin of 5 on each side of the 260 by 180 button.
            button->setIcon(QIcon(QPixmap::fromImage(photo.scaled(250, 170, Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation))));
            button->setIconSize(QSize(250, 170));
        }
        QObject::connect(button, &QPushButton::clicked, this, [this, button] { onButton(button); });
        auto* label = new QLabel(texts[n - 1], m_windowMain);
        label->setAlignment(Qt::AlignCenter);
        (n == 1 ? m_LabelSample1 : m_LabelSample2) = label;
        box->addWidget(button);
        box->addWidget(label);
        samples->addLayout(box);
    }
    column->addLayout(samples);

    auto* hideRow = new QHBoxLayout();
    // A flat button with a picture stands in for a check box. It holds no state of its own; the
    // stored setting does.
    m_btnShowWindow = new QPushButton(m_windowMain);
    m_btnShowWindow->setFlat(true);
    m_btnShowWindow->setFixedSize(22, 22);
    m_btnShowWindow->setIconSize(QSize(20, 20));
    m_btnShowWindow->setStyleSheet(QStringLiteral("border: none;"));
    QObject::connect(m_btnShowWindow, &QPushButton::clicked, this, [this] { onHideBtn(); });
    m_LabelShowWindow = new QLabel(myLibraryLocalizedString(QStringLiteral("Don't show this window on Startup")),
                                   m_windowMain);
    hideRow->addWidget(m_btnShowWindow);
    hideRow->addWidget(m_LabelShowWindow);
    hideRow->addStretch(1);
    column->addLayout(hideRow);
}

QString NQSampleWindowController::welcomeText() const { return m_LabelWelcom ? m_LabelWelcom->text() : QString(); }

QAbstractButton* NQSampleWindowController::sampleButton(int n) const {
    if (!m_windowMain) return nullptr;
    for (QPushButton* b : m_windowMain->findChildren<QPushButton*>()) {
        // The check box button has no tag, which reads as 0, so it cannot be taken for a sample.
        if (b->property("tag").toInt() == 100 + n) return b;
    }
    return nullptr;
}

void NQSampleWindowController::setHideImage(const QString& name) {
    // The name is kept even when the picture cannot be loaded, so hideButtonImage still tells
    // which state was chosen.
    m_hideImage = name;
    const QImage image = myLibraryImageNamed(name);
    m_btnShowWindow->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void NQSampleWindowController::showHelpWindow() {
    // Has to come first, since setHideImage uses the check box button without testing for null.
    awakeFromNib();
    setHideImage(velmora::settingBool(kHideSampleWindow) ? QStringLiteral("checkbtn-a.png")
                                                         : QStringLiteral("checkbtn.png"));
    openControllerWindow(this, m_windowMain);
}

void NQSampleWindowController::dismissHelpWindow() {
    if (m_windowMain) m_windowMain->done(0);
}

void NQSampleWindowController::onButton(QAbstractButton* button) {
    // A null button gives 0, so samplePath looks for "sample0.jpg" and returns an empty path when
    // there is none.
    const int n = button ? button->property("tag").toInt() - 100 : 0;
    const QString path = samplePath(n);
    // The controller goes with its window, so the tag and path are read before closing and only
    // the local path is used afterwards. Observers of the post then act with the dialog already
    // dismissed.
    dismissHelpWindow();
    velmora::NotificationCenter::defaultCenter().post(kOpenSampelProject, nullptr, {{kNotificationObjectKey, path}});
}

void NQSampleWindowController::onHideBtn() {
    const bool hidden = velmora::settingBool(kHideSampleWindow);
    // The picture is chosen for the state to come: with the setting at false, "checkbtn-a.png"
    // appears and true is stored. showHelpWindow pairs the same names with the same values, so
    // both places must change together.
    setHideImage(hidden ? QStringLiteral("checkbtn.png") : QStringLiteral("checkbtn-a.png"));
    velmora::setSettingBool(kHideSampleWindow, !hidden);
}
