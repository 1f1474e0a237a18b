/*
 * Carries out the commands that come from menus, alerts, dropped files and the command line. Undo,
 * redo, canvas moves, saving and import call sharedApplication() under a CCGLContextGuard made for
 * m_glView. Save and Save As both write through saveTo(), and a close that waits on them is held
 * in m_bCloseWindow until finishPendingClose() learns the outcome. A picture is read by a reader
 * that calls back, checked by its header and only then given to the engine. Message boxes open
 * without blocking, except the question about replacing a file; alertDidEnd() turns an answer's
 * code into the action.
 */
#include "AppController.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVariantMap>

#include <cstdio>

#include "AppDelegate.h"
#include "CIEAGLView.h"
#include "DialogProvider.h"
#include "DocumentLimits.h"
#include "MainWindow.h"
#include "NQHelpWindowController.h"
#include "NotificationCenter.h"
#include "PhotoImport.h"
#include "PluginModule.h"
#include "SaveTemporary.h"
#include "Settings.h"
#include "WorkspacePlugin.h"
#include "platform/CCCommon.h"
#include "platform/CCImageHeaderSize.h"
#include "platform/linux/CCGLContextGuard.h"
#include "platform/linux/CCImageFormatReader.h"

namespace {

const int kOpenFileDelayMs = 1000;
const int kDelayedSaveMs = 500;

}  // namespace

// Cuts at the first dot of the last path component, not the last dot: "/home/a/trip.v2.lkdb" gives
// "trip". Without a slash lastIndexOf returns -1, so mid(0) keeps the whole string. A name that
// starts with a dot gives an empty title.
QString AppController::titleForDocument(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// ---- plug-in ----------------------------------------------------------------

void AppController::loadCorvanePlugin() {
    LK_PLUGIN_MODULE* table = workspacePluginTable();
    // A null table is not fatal: the program goes on without the plug-in.
    if (!table) {
        cocos2d::CCLog("Velmora: starting without the workspace plug-in");
        return;
    }
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().registPlugin(table, static_cast<QWidget*>(m_window.get()));
}

void AppController::runPlugins() {
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().runPlugin(LK_PLUGIN_CORVANE);
}

// ---- edit and canvas ----------------------------------------------------------

void AppController::undo() {
    // A named local, so that the guard lasts until the engine call has returned; the commands
    // below follow the same pattern.
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().undo();
}

void AppController::redo() {
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().redo();
}

// The menu offers these four as Move Up, Down, Left and Right.
void AppController::canvasZoomUp() {
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().canvasZoomUp();
}

void AppController::canvasZoomDown() {
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().canvasZoomDown();
}

void AppController::canvasZoomLeft() {
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().canvasZoomLeft();
}

void AppController::canvasZoomRight() {
    cocos2d::CCGLContextGuard guard(m_glView);
    sharedApplication().canvasZoomRight();
}

// Does nothing until both the view and the window exist. The order matters in both directions: the
// cap is lifted before the view grows and put back only after it has left full screen, since Qt
// holds a widget to its maximum size.
void AppController::setFullScreen(bool fullScreen) {
    if (!m_glView || !m_window) return;
    // The size cap is for the window, not for a screen larger than it.
    if (fullScreen) m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_glView->setFullScreen(fullScreen);
    if (!fullScreen) m_window->setMaximumSize(m_maxWindowSize);
}

void AppController::toggleFullScreen() {
    if (m_glView) setFullScreen(!m_glView->isFullScreen());
}

void AppController::exitFullScreen() { setFullScreen(false); }

void AppController::helpMenu() { NQHelpWindowController::showTutorial(m_window.get()); }

// Opens a window-modal box and returns at once, so callers go on before the user has answered. The
// box deletes itself when closed: the returned pointer must not be kept beyond that.
QMessageBox* AppController::openAlert(QMessageBox::Icon icon, const QString& title, const QString& text,
                                      const QString& informative) {
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, m_window.get());
    box->setInformativeText(informative);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    return box;
}

// The title is read from the menu item, which has no text until initMenu() has run.
void AppController::showAbout() {
    openAlert(QMessageBox::NoIcon, m_aboutMenu->text(), applicationName(),
              QStringLiteral("Version %1").arg(applicationVersion()));
}

// ---- saving -------------------------------------------------------------------

bool AppController::saveTo(const QString& path) {
    // Raised for the length of the write and lowered before a failure is shown, so the flag is
    // already false while the alert is open.
    m_bSaveInProgress = true;
    int result = -1;
    std::string why;
    {
        // The inner scope ends the guard before any alert is opened.
        cocos2d::CCGLContextGuard guard(m_glView);
        result = sharedApplication().saveDocumentCopy(path.toUtf8().constData(), &why);
    }
    m_bSaveInProgress = false;
    // Zero is the only success. The starting value of -1 counts as failure.
    if (result != 0) {
        cocos2d::CCLog("Error saving: %s: %s", path.toUtf8().constData(), why.c_str());
        showSaveFailure(path, QString::fromStdString(why));
        return false;
    }
    // Only a completed save clears the stored error and the unsaved mark; after a failure the
    // document still counts as changed.
    m_lastSaveError.clear();
    sharedApplication().setNeedSave(false);
    return true;
}

// The message is also kept in m_lastSaveError until the next successful save. maySaveTo() comes
// here too, for a target refused before any write.
void AppController::showSaveFailure(const QString& path, const QString& why) {
    m_lastSaveError = QStringLiteral("The document could not be saved to \"%1\": %2. Nothing was changed there; "
                                     "your work is still open.")
                          .arg(path, why.isEmpty() ? QStringLiteral("the reason is not known") : why);
    openAlert(QMessageBox::Warning, QStringLiteral("Save failed"), QStringLiteral("Save failed"), m_lastSaveError);
}

// Ends a close that was waiting for a save; without one it does nothing. The flag is cleared
// whatever the outcome, so a failed save cancels the close and a later ordinary save can't shut
// the window.
void AppController::finishPendingClose(bool saved) {
    if (!m_bCloseWindow) return;
    m_bCloseWindow = false;
    // A failed save keeps the window: closing would drop the work.
    if (saved) closeMainWindow();
}

void AppController::saveButtonPressed() {
    const char* savePath = sharedApplication().getSaveFilePath();
    // A null path counts as empty, which means the document has not been saved under a name yet.
    const QString path = QString::fromUtf8(savePath ? savePath : "");
    // A recorded path whose file has since gone is not written again silently: it falls through to
    // Save As, with no name suggested.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        finishPendingClose(saveTo(path));
        return;
    }
    saveAs(QString());
}

void AppController::saveAsButtonPressed() {
    const char* savePath = sharedApplication().getSaveFilePath();
    saveAs(QString::fromUtf8(savePath ? savePath : ""));
}

// Asks for a name, completes its extension, gets leave from maySaveTo() and then writes. The
// window title and the recorded path change only after a successful write, so a failed Save As
// leaves the next plain Save on the old file.
void AppController::saveAs(const QString& suggestedName) {
    m_pSaveFormat = QStringLiteral("lkdb");
    m_bSaveInProgress = true;
    QString path = velmora::DialogProvider::current().saveFile(
        m_window.get(), QStringLiteral("Save As"), suggestedName, {QStringLiteral("Velmora documents (*.lkdb)")});
    bool saved = true;  // a cancelled panel lets a pending close go on
    if (!path.isEmpty()) {
        // The panel asked about replacing the name it returned, not about
        // the name with the extension added here.
        const QString extension = QStringLiteral(".") + m_pSaveFormat;
        // "sketch" becomes "sketch.lkdb" and "sketch.png" becomes "sketch.png.lkdb"; both count as
        // completed. "sketch.LKDB" is kept as typed, because the comparison ignores case.
        const bool completed = !path.endsWith(extension, Qt::CaseInsensitive);
        if (completed) path += extension;
        // When the name was completed, panelAsked is false and maySaveTo() asks about replacing
        // itself. A refusal or a "Cancel" there makes saved false, which keeps the window open,
        // unlike a cancelled panel.
        saved = maySaveTo(path, !completed) && saveTo(path);
        if (saved) {
            m_window->setWindowTitle(titleForDocument(path));
            sharedApplication().setSaveFilePath(path.toUtf8().constData());
        }
    }
    // saveTo() has lowered the flag already if it ran; this covers a cancelled panel and a refused
    // name. It comes before finishPendingClose(), which may close the window.
    m_bSaveInProgress = false;
    finishPendingClose(saved);
}

// Tells whether path may be written, and explains a refusal to the user itself. The two refusals
// come before the question about replacing, so nobody is asked to confirm something that is then
// denied.
bool AppController::maySaveTo(const QString& path, bool panelAsked) {
    const QFileInfo target(path);
    if (sharedApplication().isWorkingDocument(path.toUtf8().constData())) {
        openAlert(QMessageBox::Warning, QStringLiteral("Save As"), QStringLiteral("Cannot save there"),
                  QStringLiteral("\u201c%1\u201d is a working document of %2, which empties it when %2 starts. "
                                 "Choose another name or folder.")
                      .arg(target.fileName(), applicationName()));
        return false;
    }
    // A pipe or a device at the name is never replaced: said at once, not
    // after a question whether to replace it.
    const std::string refused = velmora::SaveTemporary::refusal(path.toUtf8().constData());
    if (!refused.empty()) {
        showSaveFailure(path, QString::fromStdString(refused));
        return false;
    }
    // A panel that returned this very name has already asked, and a name not in use needs no
    // question.
    if (panelAsked || !target.exists()) return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save As"),
                    QStringLiteral("\u201c%1\u201d already exists. Do you want to replace it?").arg(target.fileName()),
                    QMessageBox::NoButton, m_window.get());
    box.setInformativeText(QStringLiteral("A file with that name exists in \u201c%1\u201d. Replacing it overwrites "
                                          "its contents.")
                               .arg(QDir::toNativeSeparators(target.absolutePath())));
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return picks the default button, so replacing takes a deliberate choice.
    box.setDefaultButton(cancel);
    box.setWindowModality(Qt::WindowModal);
    // Blocks here, unlike the other boxes, because the caller needs the answer before it can
    // write. That is why this box can live on the stack.
    box.exec();
    // Any way out other than the Replace button counts as no.
    return box.clickedButton() == replace;
}

// ---- import and files from outside --------------------------------------------

void AppController::importImage() {
    const QString path = velmora::DialogProvider::current().openFile(m_window.get(), QStringLiteral("Import Image"),
                                                                     {cocos2d::ccImageNameFilter()});
    // An empty path means the panel was cancelled.
    if (path.isEmpty()) return;
    // Read off the main thread: a slow disk never holds the window, and a
    // pipe or a device is never opened.
    m_importReader.read(path, [this, path](const UserFileReader::Result& read) { importImageRead(path, read); });
}

// Runs when the read is done. The checks go from cheap to costly: the read's own error, the
// header, the side limit, and last the engine's import, which gets the bytes only if all the
// others passed.
void AppController::importImageRead(const QString& path, const UserFileReader::Result& read) {
    if (read.error != kPhotoOk) {
        openAlert(QMessageBox::Warning, QStringLiteral("Import failed"), photoImportErrorText(read.error, read.why),
                  path);
        return;
    }
    // The header rule (CCImageHeaderSize.h) before the file is copied or
    // decoded: another format is refused as the photo's import refuses it,
    // and so is a damaged header or one declaring far more than its data
    // could fill. The document keeps pictures up to a side: a larger one is
    // refused with the reason.
    int width = 0, height = 0;
    cocos2d::ImageFileFormat format = cocos2d::IMAGE_FILE_NONE;
    const cocos2d::ImageHeaderResult header =
        cocos2d::ReadImageHeaderSize(reinterpret_cast<const unsigned char*>(read.bytes.constData()),
                                     size_t(read.bytes.size()), &width, &height, &format);
    QSize size(width, height);
    // Over the decoders' limits, or damaged: their reading of the header
    // tells which (not a GIF's, which decodes the first frame to tell).
    if (header == cocos2d::IMAGE_HEADER_INVALID && format != cocos2d::IMAGE_FILE_GIF) {
        // QBuffer wants a pointer to a non-const array, so the bytes get a local name. The copy
        // shares its data with read.bytes and must outlive the buffer and the reader.
        QByteArray bytes = read.bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        cocos2d::ccReadImageAs(reader, format);
        size = reader.size();
    }
    // Tested before the header's verdict, so an oversized picture is refused with its dimensions
    // instead of as damaged. If the reader can't tell the size either, QImageReader gives -1 x -1,
    // which passes here and is caught by the next check. A side exactly at the limit is allowed.
    if (size.width() > doclimits::kMaxPictureSide || size.height() > doclimits::kMaxPictureSide) {
        openAlert(QMessageBox::Warning, QStringLiteral("Import failed"),
                  QStringLiteral("The image is too large to import."),
                  QStringLiteral("A layer holds pictures of at most %1 pixels a side; this one is %2 x %3 pixels.")
                      .arg(doclimits::kMaxPictureSide)
                      .arg(size.width())
                      .arg(size.height()));
        return;
    }
    // Everything but a plainly read size ends here, including the invalid headers that were
    // measured again above.
    if (header != cocos2d::IMAGE_HEADER_SIZE) {
        openAlert(QMessageBox::Warning, QStringLiteral("Import failed"),
                  photoImportErrorText(imageHeaderError(header)), path);
        return;
    }
    bool imported = false;
    {
        cocos2d::CCGLContextGuard guard(m_glView);
        // The document keeps its own copy of the bytes read: the user's file
        // is never opened again.
        imported = sharedApplication().importImage(read.bytes.toStdString(),
                                                   QFileInfo(path).fileName().toUtf8().constData());
    }
    // Success is silent; only a failure opens an alert.
    if (imported) return;
    openAlert(QMessageBox::Warning, QStringLiteral("Import failed"), QStringLiteral("The image could not be imported."),
              path);
}

// True means that the name was accepted and an "openImage" notification is on its way, not that
// the picture has been opened. False means nothing was scheduled, and the caller decides what to
// tell the user.
bool AppController::applicationOpenFile(const QString& path) {
    // By the name alone: what the file is, the photo's read tells, off the
    // main thread.
    if (path.isEmpty() || !cocos2d::ccHasImageFileSuffix(path)) return false;

    // Captured by value below: the path is a reference that may be gone when the timer fires.
    const QVariantMap userInfo{{QStringLiteral("fileNames"), QStringList{path}}};
    // The window is the timer's context object, so the post is dropped if the window is destroyed
    // within the second.
    QTimer::singleShot(kOpenFileDelayMs, m_window.get(), [userInfo] {
        velmora::NotificationCenter::defaultCenter().post(QStringLiteral("openImage"), nullptr, userInfo);
    });
    return true;
}

// Returns false at once for a name that is not a picture's, before the read below has reported. Of
// the read's results only kPhotoNotPlainFile opens an alert; a readable file of another kind is
// turned down without one.
bool AppController::openDroppedFile(const QString& path) {
    if (applicationOpenFile(path)) return true;
    m_namedFileReader.read(
        path,
        [this](const UserFileReader::Result& read) {
            if (read.error == kPhotoNotPlainFile)
                openAlert(QMessageBox::Warning, QStringLiteral("Velmora"), QStringLiteral("The file could not be opened."),
                          photoImportErrorText(read.error, read.why));
        },
        16);
    return false;
}

void AppController::openFileNamedAtLaunch(const QString& path) {
    // What the file is comes from its first bytes, read off the main thread:
    // a photo is then opened as one handed over, anything else is told.
    m_namedFileReader.read(
        path,
        [this, path](const UserFileReader::Result& read) {
            // The content outranks the name: a canvas document renamed to "x.png" is reported as a
            // document and not opened as a photo.
            const bool document = read.error == kPhotoOk && isCanvasDocumentData(read.bytes);
            // An empty file with a picture's name is handed over as well. applicationOpenFile()
            // comes last in the condition because it schedules the opening as soon as it accepts
            // the name.
            if ((read.error == kPhotoOk || read.error == kPhotoEmpty) && !document && applicationOpenFile(path))
                return;
            const QString name = QFileInfo(path).fileName();
            // The first match wins, so the order goes from the most specific reason to the most
            // general. A picture's name reaches its branch only with a read error, since the
            // readable and empty ones have returned above.
            const QString why =
                read.error == kPhotoMissing ? QStringLiteral("No such file: %1").arg(QDir::toNativeSeparators(path))
                : read.error == kPhotoNotPlainFile ? photoImportErrorText(read.error, read.why)
                : document                         ? photoImportErrorText(kPhotoIsDocument)
                : cocos2d::ccHasImageFileSuffix(path)
                    ? photoImportErrorText(read.error, read.why)
                    : QStringLiteral("It is not a photo Velmora can open (%1).")
                          .arg(cocos2d::ccImageFileSuffixes().join(QStringLiteral(", ")));
            // Also written to stderr, where whoever started the program from a terminal sees it.
            std::fprintf(stderr, "Velmora: %s cannot be opened. %s\n", qPrintable(path), qPrintable(why));
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velmora"),
                                        QStringLiteral("The file \u201c%1\u201d could not be opened.").arg(name),
                                        QMessageBox::Ok, m_window.get());
            box->setInformativeText(why);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::WindowModal);
            box->open();
        },
        16);
}

// ---- alerts -------------------------------------------------------------------

void AppController::rateApp() {
    // Set by alertDidEnd() once the user has answered for good.
    if (velmora::settingBool(QStringLiteral("NoRate"))) return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Rate the app please"),
                                QStringLiteral("Rate the app please"), QMessageBox::NoButton, m_window.get());
    box->setInformativeText(QStringLiteral("If you enjoy using Velmora,would you mind taking a moment to rate "
                                           "it?Thanks for your support!"));
    QPushButton* rate = box->addButton(QStringLiteral("Rate it now"), QMessageBox::AcceptRole);
    QPushButton* no = box->addButton(QStringLiteral("No,thanks"), QMessageBox::RejectRole);
    box->addButton(QStringLiteral("Remind me later"), QMessageBox::DestructiveRole);
    box->setDefaultButton(rate);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // The box is the context object, so the connection ends with it. The clicked button is
    // compared by pointer, because custom buttons have no standard code of their own.
    QObject::connect(box, &QMessageBox::finished, box, [this, box, rate, no] {
        const QAbstractButton* clicked = box->clickedButton();
        // 1 is rate, 0 is no and -1 is later. Only -1 leaves the question open for another time.
        alertDidEnd(kAlertRate, clicked == rate ? 1 : clicked == no ? 0 : -1);
    });
    m_pAlertRate = box;
    box->open();
}

// Acts on the code of a closed alert. The meaning of a code depends on the alert: 1 saves for a
// new image or a closing window, but confirms the clearing of a layer. Codes not handled under an
// alert change nothing.
void AppController::alertDidEnd(AlertKind alert, int returnCode) {
    switch (alert) {
    case kAlertNewImage:
        if (returnCode == 0) {
            cocos2d::CCGLContextGuard guard(m_glView);
            sharedApplication().newImage();
            m_window->setWindowTitle(QStringLiteral("Untitled"));
        } else if (returnCode == 1) {
            // Only saves; this branch doesn't start the new image. The window as context drops the
            // call if it is destroyed first.
            QTimer::singleShot(kDelayedSaveMs, m_window.get(), [this] { saveButtonPressed(); });
        }
        break;
    case kAlertCloseWindow:
        if (returnCode == 0) {
            closeMainWindow();
        } else if (returnCode == 1) {
            // Set before the save is scheduled, so that finishPendingClose() finds it whichever
            // way the save goes.
            m_bCloseWindow = true;
            QTimer::singleShot(kDelayedSaveMs, m_window.get(), [this] { saveButtonPressed(); });
        }
        break;
    case kAlertClearLayer:
        if (returnCode == 1) {
            cocos2d::CCGLContextGuard guard(m_glView);
            sharedApplication().clearLayer();
        }
        break;
    case kAlertRate:
        // There is no application store to send the user to.
        if (returnCode == 0 || returnCode == 1) velmora::setSettingBool(QStringLiteral("NoRate"), true);
        break;
    }
}
