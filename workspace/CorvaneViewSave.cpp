// Getting the result out: saving (at once for a photo worked on at full
// size, through the worker's full-size request with a progress sheet for a
// reduced one), copying to the clipboard and the rate prompt.
//
// A save that fails is reported with its reason and never announced as a
// success; the file at the target is replaced only by a complete new one.
#include "CorvaneView.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>

#include "DialogProvider.h"
#include "MainThread.h"
#include "NotificationCenter.h"
#include "ResultExport.h"
#include "ResultImageWriter.h"
#include "ResultSaveOutcome.h"
#include "ScribbleView.h"
#include "Settings.h"
#include "ShowImageView.h"
#include "WorkspaceNotifications.h"
#include "WorkspaceResources.h"

namespace {

const char* const kBusyText = "The object is being cut out. Please wait a moment.";
const char* const kImportingText = "The image is being imported. Please wait a moment.";
const char* const kBigFileText = "It may take a few minutes to save big files, please wait!";
const char* const kSavedText = "Save successfully";

// What the save sheet says of each phase.
QString phaseText(SavePhase phase) {
    switch (phase) {
    case SavePhase::Reading: return QStringLiteral("Reading the photo");
    case SavePhase::CutOut: return QStringLiteral("Making the full-size cut-out");
    case SavePhase::Filters: return QStringLiteral("Applying the filters");
    case SavePhase::Composition: return QStringLiteral("Laying the cut-out over the background");
    case SavePhase::Encoding: return QStringLiteral("Writing the file");
    }
    return {};
}

// The pop-up's item for a file extension; -1 when unknown.
int formatIndexOf(const QString& extension) {
    const QString e = extension.toLower();
    if (e == "png") return 0;
    if (e == "jpg" || e == "jpeg") return 1;
    if (e == "bmp") return 2;
    if (e == "tiff" || e == "tif") return 3;
    if (e == "gif") return 4;
    return -1;
}

}  // namespace

bool CorvaneView::refuseWhileBusy() {
    // An import waiting to run, or its file still being read, would replace
    // the photo under a save panel.
    if (m_nImportsPending > 0 || m_photoReader.reading()) {
        showAlert(workspaceBundleName(), QString::fromUtf8(kImportingText));
        return true;
    }
    // A background chosen but not read yet: a save now would mix it with
    // the one before.
    if (m_showImageView && m_showImageView->isReadingBackground()) {
        showAlert(workspaceBundleName(), backgroundPendingText());
        return true;
    }
    if (m_scribbleView->isEndThreadStatus()) return false;
    showAlert(workspaceBundleName(), QString::fromUtf8(kBusyText));
    return true;
}

void CorvaneView::onSave() {
    m_scribbleView->endHeldStroke();
    if (modalWindowOpen() || refuseWhileBusy() || !hasPhoto()) return;
    m_formatPopUp->setCurrentIndex(0);
    const QString base = QFileInfo(m_scribbleView->getImageFilePath()).completeBaseName();
    const QString proposed = QStringLiteral("%1_cut.png").arg(base);
    const QString chosen = velmora::DialogProvider::current().saveFile(
        this, QStringLiteral("Save"), proposed,
        {QStringLiteral("PNG (*.png)"), QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("BMP (*.bmp)"),
         QStringLiteral("TIFF (*.tiff *.tif)"), QStringLiteral("GIF (*.gif)")});
    if (chosen.isEmpty()) {
        openWaitingSampleLater(100);
        return;
    }
    // The type the user chose in the panel (its extension) decides the format.
    const QFileInfo info(chosen);
    QString stem = chosen;
    const int chosenFormat = formatIndexOf(info.suffix());
    if (chosenFormat >= 0) {
        m_formatPopUp->setCurrentIndex(chosenFormat);
        stem = info.dir().filePath(info.completeBaseName());
    }
    const QString path = stem + QLatin1Char('.') + getFileFormat();
    if (path != chosen && QFileInfo::exists(path) && resultSaveRefusal(path).isEmpty()) {
        // The panel asked about the name it was given, not about this one
        // (the photo itself, it may be): the user says first. A name the save
        // refuses is told at once instead.
        auto* alert = new QMessageBox(
            QMessageBox::Question, workspaceBundleName(),
            QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
            QMessageBox::NoButton, this);
        QPushButton* replace = alert->addButton(QStringLiteral("Replace"), QMessageBox::AcceptRole);
        alert->setDefaultButton(alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
        alert->setObjectName(QStringLiteral("replaceAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        QObject::connect(alert, &QMessageBox::buttonClicked, this, [this, path, replace](QAbstractButton* b) {
            if (b == replace) later(50, [this, path] { dealSaveImage(path); });
            else openWaitingSampleLater(100);
        });
        alert->open();
        return;
    }
    later(50, [this, path] { dealSaveImage(path); });
}

QString CorvaneView::getFileFormat() const {
    if (!m_formatPopUp) return QString();
    const QString type = m_formatPopUp->currentText().toLower();
    return type == "jpeg" ? QStringLiteral("jpg") : type;
}

void CorvaneView::changeFileFormat() {
    // The file dialog proposes the type on its own; the pop-up is the choice
    // the save uses when the chosen name has no known extension.
}

void CorvaneView::dealSaveImage(const QString& path) {
    m_sSaveFilePath.clear();
    if (!m_showImageView) return;
    // A pipe or a device at the name is refused before the full-size work.
    const QString refused = resultSaveRefusal(path);
    if (!refused.isEmpty()) {
        showAlert(QStringLiteral("Attention"), QStringLiteral("The file could not be saved: %1").arg(refused));
        return;
    }
    m_sSaveFilePath = path;
    if (!m_scribbleView->imageFileOriginalPath().isEmpty()) {
        // A reduced photo: the worker makes the full-size result and writes
        // the file ("saveOriginalImage").
        showSaveProgressWindow();
        m_showImageView->cancelDrawFiltersInThread(false);
        m_scribbleView->sharemattingOriginalPath();
        return;
    }
    QString error;
    const SaveOutcome outcome = m_showImageView->saveImage(path, &error);
    if (outcome == SaveOutcome::Failed) {
        showAlert(QStringLiteral("Attention"), QStringLiteral("The file could not be saved: %1").arg(error));
        return;
    }
    if (outcome == SaveOutcome::NothingToSave) {
        showAlert(QStringLiteral("Attention"), QStringLiteral("There is no cut-out to save yet."));
        return;
    }
    openWaitingSampleLater(1050);
}

void CorvaneView::saveOriginalImage(const QString& failure) {
    // Runs on the worker, as the observer of its own surface's post.
    const QString path = m_sSaveFilePath;
    if (path.isEmpty()) return;
    std::weak_ptr<int> alive = m_alive;
    velmora::runOnMainThread([this, alive] {
        if (!alive.expired()) updateSaveProgressTips(QString::fromUtf8(kBigFileText));
    });
    QString error;
    SaveOutcome outcome = SaveOutcome::Failed;
    if (!failure.isEmpty()) {
        error = failure;
    } else {
        // Each step is announced on the worker; the sheet follows them.
        SaveProgress progress;
        progress.stepDone = [this](SavePhase phase, int done, int total) {
            velmora::NotificationCenter::defaultCenter().post(workspace_notifications::kSaveOriginalImageProgress, this,
                                                              {{"phase", int(phase)}, {"done", done}, {"total", total}});
        };
        outcome = m_showImageView->saveOriginalImage(path, &error, &progress);
    }
    velmora::runOnMainThread([this, alive, outcome, error] {
        if (alive.expired()) return;
        if (outcome == SaveOutcome::Written) updateSaveProgressTips(QString::fromUtf8(kSavedText));
        delayDissmissWindowAndAlterRate(outcome, error);
    });
}

void CorvaneView::saveOriginalImageProgress(SavePhase phase, int done, int total) {
    // On the worker: a new percentage is handed to the sheet only when it
    // changes, and never makes the save wait.
    const int percent = total > 0 ? done * 100 / total : 0;
    if (m_nShownSavePercent.exchange(percent) == percent) return;
    std::weak_ptr<int> alive = m_alive;
    velmora::runOnMainThread([this, alive, phase, percent] {
        if (!alive.expired()) updateSaveProgressStep(phaseText(phase), percent);
    });
}

void CorvaneView::delayDissmissWindowAndAlterRate(SaveOutcome outcome, const QString& error) {
    dismissSaveProgressWindow();
    if (outcome == SaveOutcome::Failed) {
        showAlert(QStringLiteral("Attention"), QStringLiteral("The file could not be saved: %1").arg(error));
        return;
    }
    if (outcome == SaveOutcome::NothingToSave) {
        showAlert(QStringLiteral("Attention"), QStringLiteral("There is no cut-out to save yet."));
        return;
    }
    if (outcome == SaveOutcome::Cancelled) return;
    openWaitingSampleLater(1050);
}

// --- Progress sheet ------------------------------------------------------------------

void CorvaneView::showSaveProgressWindow() {
    if (!m_wndProgress) {
        m_wndProgress = new QDialog(this);
        m_wndProgress->setObjectName(QStringLiteral("saveProgress"));
        m_wndProgress->setWindowTitle(workspaceBundleName());
        m_wndProgress->setFixedSize(500, 120);
        m_wndProgressTitle = new QLabel(m_wndProgress);
        m_wndProgressTitle->setGeometry(20, 12, 460, 22);
        m_wndProgressStep = new QLabel(m_wndProgress);
        m_wndProgressStep->setObjectName(QStringLiteral("saveProgressStep"));
        m_wndProgressStep->setGeometry(20, 38, 460, 22);
        m_treeProgressIndicator = new QProgressBar(m_wndProgress);
        m_treeProgressIndicator->setGeometry(20, 70, 370, 24);
        m_treeProgressIndicator->setTextVisible(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), m_wndProgress);
        cancel->setObjectName(QStringLiteral("saveProgressCancel"));
        cancel->setGeometry(405, 67, 75, 30);
        QObject::connect(cancel, &QPushButton::clicked, this, [this] { cancelAllTaskButtonClicked(); });
    }
    // Busy until the first step is done, then how much of the save is.
    m_nShownSavePercent = -1;
    m_treeProgressIndicator->setRange(0, 0);
    m_wndProgressTitle->setText(QString::fromUtf8(kBigFileText));
    m_wndProgressStep->setText(QStringLiteral("Making the full-size cut-out"));
    m_wndProgress->setWindowModality(Qt::WindowModal);
    m_wndProgress->open();
}

void CorvaneView::dismissSaveProgressWindow() {
    if (m_wndProgress) m_wndProgress->hide();
}

void CorvaneView::updateSaveProgressTips(const QString& text) {
    if (m_wndProgressTitle) m_wndProgressTitle->setText(text);
}

void CorvaneView::updateSaveProgressWindow(double percent) {
    if (!m_wndProgress) return;
    m_wndProgressTitle->setText(QString::fromUtf8(kBigFileText));
    m_treeProgressIndicator->setRange(0, 100);
    m_treeProgressIndicator->setValue(static_cast<int>(percent));
}

void CorvaneView::updateSaveProgressStep(const QString& step, int percent) {
    if (!m_wndProgress || !m_wndProgress->isVisible()) return;
    updateSaveProgressWindow(percent);
    m_wndProgressStep->setText(QStringLiteral("%1 (%2 %)").arg(step).arg(percent));
}

QString CorvaneView::saveProgressText() const { return m_wndProgressTitle ? m_wndProgressTitle->text() : QString(); }

QString CorvaneView::saveProgressStep() const { return m_wndProgressStep ? m_wndProgressStep->text() : QString(); }

int CorvaneView::saveProgressValue() const {
    if (!m_treeProgressIndicator || m_treeProgressIndicator->maximum() == 0) return -1;
    return m_treeProgressIndicator->value();
}

void CorvaneView::cancelAllTaskButtonClicked() {
    dismissSaveProgressWindow();
    // The full-size matting stops; no file is written and no message follows.
    m_showImageView->cancelDrawFiltersInThread(true);
    m_scribbleView->cancelCutOutImageThread();
    m_sSaveFilePath.clear();
}

void CorvaneView::releaseSaveProcessWindow() {
    delete m_wndProgress;
    m_wndProgress = nullptr;
    m_wndProgressTitle = nullptr;
    m_wndProgressStep = nullptr;
    m_treeProgressIndicator = nullptr;
}

// --- Clipboard and rate prompt --------------------------------------------------------

void CorvaneView::onCopyToClipboard() {
    if (!hasPhoto() || modalWindowOpen()) return;
    if (refuseWhileBusy()) return;
    if (!m_showImageView->copyToClipboard())
        showAlert(QStringLiteral("Attention"), QStringLiteral("There is no cut-out to copy yet."));
}

void CorvaneView::alertRate() {
    const QString key = QStringLiteral("Rate%1%2").arg(workspaceBundleName(), workspaceBundleVersion());
    if (velmora::settingBool(key)) return;
    auto* alert = new QMessageBox(
        QMessageBox::Question, myLibraryLocalizedString(QStringLiteral("Rate the app please")),
        myLibraryLocalizedString(QStringLiteral("If you enjoy using this app, would you mind taking a moment to rate "
                                                "it? Thanks for your support!")),
        QMessageBox::NoButton, this);
    QPushButton* rate = alert->addButton(myLibraryLocalizedString(QStringLiteral("Rate it now")),
                                         QMessageBox::AcceptRole);
    QPushButton* never = alert->addButton(myLibraryLocalizedString(QStringLiteral("No, thanks")),
                                          QMessageBox::RejectRole);
    alert->addButton(myLibraryLocalizedString(QStringLiteral("Remind me later")), QMessageBox::ActionRole);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    QObject::connect(alert, &QMessageBox::buttonClicked, this, [key, rate, never](QAbstractButton* b) {
        // There is no application store here: rating only stops the prompt.
        if (b == rate || b == never) velmora::setSettingBool(key, true);
    });
    alert->open();
}
