// Bringing a photo in: the open panel, "openImage" from the shell or the
// drop view, paste, the sample window and its samples; the tutorial window;
// the title line.
#include "CorvaneView.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogProvider.h"
#include "NQHelpWindowController.h"
#include "NQSampleWindowController.h"
#include "PhotoImport.h"
#include "ResultFloatSlider.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WorkspaceResources.h"
#include "ClickThroughViews.h"
#include "DragDropImageView.h"
#include "platform/linux/CCImageFormatReader.h"

void CorvaneView::showImportControls() {
    m_helpLeftView->hide();
    m_helpRightView->hide();
    m_imageViewLeftBg->hide();
    m_zoomLabel->show();
    m_sliderZoom->show();
    dealRefreshInfoStatus(QStringLiteral("Image is being imported."));
}

void CorvaneView::startImport(const QString& path, std::shared_ptr<const QTemporaryDir> pasted) {
    m_scribbleView->endHeldStroke();
    showImportControls();
    // The file is read off the main thread: a slow disk or a mount gone away
    // never holds the window, and a newer choice replaces a read still running.
    laterImport(100, [this, path, pasted] {
        m_photoReader.read(path, [this, path, pasted](const UserFileReader::Result& read) {
            dealOpenImage(path, pasted, &read);
        });
    });
}

void CorvaneView::laterImport(int delayMs, std::function<void()> import) {
    ++m_nImportsPending;
    later(delayMs, [this, import = std::move(import)] {
        --m_nImportsPending;
        import();
    });
}

void CorvaneView::onOpen() {
    m_scribbleView->endHeldStroke();
    if (modalWindowOpen()) return;
    const QString path =
        velmora::DialogProvider::current().openFile(this, QStringLiteral("Open"), {cocos2d::ccImageNameFilter()});
    if (path.isEmpty()) return;
    startImport(path);
}

void CorvaneView::openImage(const QStringList& fileNames) {
    if (fileNames.isEmpty()) return;
    const QString path = fileNames.first();
    // The type test ignores the case of the extension. What the file is
    // (missing, a folder, a pipe) its read tells, off the main thread.
    if (!cocos2d::ccHasImageFileSuffix(path)) {
        // A document, or a file that is not a plain one, dropped here is told
        // for what it is; other files are passed over as before.
        m_droppedFileReader.read(
            path,
            [this](const UserFileReader::Result& read) {
                if (read.error == kPhotoNotPlainFile)
                    showAlert(QStringLiteral("Attention"), photoImportErrorText(read.error, read.why));
                else if (read.error == kPhotoOk && isCanvasDocumentData(read.bytes))
                    showAlert(QStringLiteral("Attention"), photoImportErrorText(kPhotoIsDocument));
            },
            16);
        return;
    }
    startImport(path);
}

int CorvaneView::dealOpenImage(const QString& path, std::shared_ptr<const QTemporaryDir> pasted,
                               const UserFileReader::Result* read) {
    if (!m_scribbleView) return -1;
    // Importing cancels the running cut first, so nothing of the old photo
    // lands on the new one. A file that could not be read touches nothing.
    const bool unread = read && read->error != kPhotoOk;
    const int result = unread ? read->error
                              : m_scribbleView->importImage(path, std::move(pasted), read ? &read->bytes : nullptr);
    dealRefreshInfoStatus(QString());
    if (result < 0) {
        // The current photo and its marks stay as they were.
        const QString text = photoImportErrorText(result, unread ? read->why : m_scribbleView->importProblem());
        qWarning("Velmora: %s could not be imported. %s", qPrintable(path), qPrintable(text));
        showAlert(QStringLiteral("Attention"), text);
        if (!hasPhoto()) {
            m_helpLeftView->show();
            m_helpRightView->show();
            m_imageViewLeftBg->show();
        }
        updateCommandStates();
        return result;
    }
    // A photo cut short is shown as far as it could be read; the user is told.
    if (result == kPhotoIncomplete)
        showAlert(QStringLiteral("Attention"), photoImportErrorText(result));
    else
        m_lastAlertText.clear();
    setMainWindowTitle(path);
    later(500, [this] {
        onRectangle(dynamic_cast<QAbstractButton*>(viewWithTag(200)));
        // The user can mark the object at once.
        onForegroundBrush(dynamic_cast<QAbstractButton*>(viewWithTag(201)));
        cursorUpdate();
    });
    setZoomRange();
    updateCommandStates();
    return 0;
}

void CorvaneView::onPaste() {
    m_scribbleView->endHeldStroke();
    if (modalWindowOpen()) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return;
    if (!data->hasImage()) {
        // A file copied in a file manager comes as its name: it is opened as
        // a dropped file is, and its content decides what the user is told.
        // What the file is, its read tells, off the main thread.
        QString file;
        for (const QUrl& url : data->urls())
            if (url.isLocalFile()) file = url.toLocalFile();
        if (!file.isEmpty()) startImport(file);
        return;
    }
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) return;
    // A paste is stored once, in a folder of its own that its import takes
    // as the photo's copy: a large paste's reduced copy is made beside it,
    // and the full-size pixels stay for the full-size save while this photo
    // is open. A paste replaced before its import ran goes with its folder.
    QString why;
    std::shared_ptr<const QTemporaryDir> folder = m_scribbleView->newImportCopies(&why);
    const QString path = folder ? QDir(folder->path()).filePath(QStringLiteral("pasted.png")) : QString();
    if (folder && writePhotoCopy(image.convertToFormat(QImage::Format_ARGB32), path, &why).isEmpty())
        why = QStringLiteral("\u201c%1\u201d: %2").arg(m_scribbleView->temporaryFolder(), why);
    if (!why.isEmpty()) {
        showAlert(QStringLiteral("Attention"), QStringLiteral("The pasted picture could not be stored. %1.").arg(why));
        return;
    }
    startImport(path, std::move(folder));
}

// --- Samples ---------------------------------------------------------------------

void CorvaneView::onSamples() {
    m_scribbleView->endHeldStroke();
    if (modalWindowOpen()) return;
    m_scribbleView->cancelCutOutImageThread();
    auto* controller = new NQSampleWindowController();
    controller->awakeFromNib();
    controller->window()->setParent(window(), controller->window()->windowFlags());
    controller->showHelpWindow();
}

void CorvaneView::openSmaples(const QString& samplePath) {
    m_sSampleFilePath = samplePath;
    if (hasPhoto()) {
        const QString name = QFileInfo(m_scribbleView->getImageFilePath()).fileName();
        auto* alert = new QMessageBox(QMessageBox::Question, workspaceBundleName(),
                                      QStringLiteral("Would you like to save the result of %1").arg(name),
                                      QMessageBox::NoButton, this);
        QPushButton* save = alert->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
        QPushButton* cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
        QPushButton* dontSave = alert->addButton(QStringLiteral("Don't Save"), QMessageBox::DestructiveRole);
        alert->setDefaultButton(save);
        alert->setObjectName(QStringLiteral("sampleAlert"));
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setWindowModality(Qt::WindowModal);
        QObject::connect(alert, &QMessageBox::buttonClicked, this, [this, save, cancel, dontSave](QAbstractButton* b) {
            sampleAlertDidEnd(b == save ? 0 : b == dontSave ? 2 : 1);
            (void)cancel;
        });
        alert->open();
        return;
    }
    laterImport(100, [this] { dealOpenSamples(m_sSampleFilePath); });
}

void CorvaneView::sampleAlertDidEnd(int choice) {
    if (choice == 2) laterImport(100, [this] { dealOpenSamples(m_sSampleFilePath); });
    else if (choice == 0) later(50, [this] { onSave(); });
    // Cancel keeps the photo: a sample left waiting would replace it at the
    // end of the next save the user makes.
    else m_sSampleFilePath.clear();
}

void CorvaneView::openWaitingSampleLater(int delayMs) {
    if (m_sSampleFilePath.isEmpty()) return;
    laterImport(delayMs, [this] {
        if (!m_sSampleFilePath.isEmpty()) dealOpenSamples(m_sSampleFilePath);
    });
}

void CorvaneView::dealOpenSamples(const QString& path) {
    // A photo's file still being read would replace the sample when it came.
    m_photoReader.stop();
    showImportControls();
    if (m_scribbleView) {
        const int result = path.isEmpty() ? -1 : m_scribbleView->openSample(path);
        dealRefreshInfoStatus(QString());
        if (result != 0) {
            showAlert(QStringLiteral("Attention"), photoImportErrorText(result, m_scribbleView->importProblem()));
        } else {
            setMainWindowTitle(path);
            later(500, [this] { onTransparent(dynamic_cast<QAbstractButton*>(viewWithTag(204))); });
            setZoomRange();
        }
    }
    if (!hasPhoto()) {
        m_helpLeftView->show();
        m_helpRightView->show();
        m_imageViewLeftBg->show();
    }
    m_sSampleFilePath.clear();
    updateCommandStates();
}

void CorvaneView::onTutorial() {
    if (!modalWindowOpen()) NQHelpWindowController::showTutorial(this);
}

bool CorvaneView::setMainWindowTitle(const QString& path) {
    setTitleLine(QStringLiteral("%1 - %2").arg(workspaceBundleName(), QFileInfo(path).fileName()));
    return true;
}
