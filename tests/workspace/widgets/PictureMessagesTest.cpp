// What the user is told of a picture that is not taken is true, on every
// road that opens one (File > Open, a drop, a paste of a copied file,
// Document > Import Image..., the background's Image...): a sound picture of
// a format Velmora does not read is told the formats it reads and never
// called damaged; a damaged file of a format it reads is told it is damaged. A background cut short is told,
// with its name, and the background stays as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include "DragDropImageView.h"
#include "FramedSubject.h"
#include "OtherFormatPictures.h"
#include "PhotoImport.h"
#include "ShowImageView.h"
#include "WindowParts.h"

using namespace workspace_test;

namespace {

using other_format::pixelAt;
using other_format::ppm;
using other_format::tga;

// A file that cannot be opened gives an empty array, not a failure here. The cut PNG takes the
// first 33 bytes of this result: 8 of signature, then the header chunk's 4 of length, 4 of type,
// 13 of data and 4 of checksum.
QByteArray photoFile(const char* name) {
    QFile file(QString::fromStdString(velmora::test::sourceResource(std::string("photos/") + name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real PNG up to the end of its header chunk: no picture data at all.
QByteArray pngCutAfterItsHeader() { return photoFile("chelsea.png").left(8 + 25); }

// Selects which wording the alert must carry. OtherFormat needs six format names and no "damaged"
// in any letter case, Damaged needs "damaged", and Empty needs "empty" without "format".
enum class Told { OtherFormat, Damaged, Empty };

struct PictureCase {
    const char* name;
    const char* fileName;
    // A plain function pointer, so a lambda fits only without captures. The test calls it twice
    // for each file, once for the content and once for the length, so it must give the same bytes
    // each time.
    QByteArray (*bytes)();
    Told told;
    // The photo's drop takes only names of the formats read; others are
    // passed over, as before.
    bool pictureName;
};

// The TGA bytes appear under two names, so the answer has to come from the content and not the
// suffix. With six roads, and the photo's drop skipped for the two entries whose last field is
// false, the table gives 5 * 6 - 2 = 28 rounds.
const PictureCase kCases[] = {
    {"a PPM", "scan.ppm", ppm, Told::OtherFormat, false},
    {"a TGA", "render.tga", tga, Told::OtherFormat, false},
    {"a TGA named as a PNG", "render.png", tga, Told::OtherFormat, true},
    {"a PNG cut short after its header", "cut.png", pngCutAfterItsHeader, Told::Damaged, true},
    {"an empty file", "nothing.png", [] { return QByteArray(); }, Told::Empty, true},
};

// Writes each case to a real file, sends it down each road that applies, and checks both the
// alert's wording and that photo, mode, background and layer count are as they were. One window
// serves all rounds, so each must leave it without an alert for the next.
TEST(PictureMessages, AnotherFormatIsToldTheFormatsReadAndADamagedPictureIsToldDamaged) {
    // The fixtures are sound pictures to the toolkit's own readers.
    const QImage readPpm = QImage::fromData(ppm(), "PPM");
    ASSERT_EQ(readPpm.size(), QSize(5, 3));
    EXPECT_EQ(readPpm.pixel(4, 1), pixelAt(4, 1));
    const QImage readTga = QImage::fromData(tga(), "TGA");
    // The toolkit may lack a TGA reader, which gives a null image. The fixture's pixel is then
    // left unchecked and the test goes on.
    if (!readTga.isNull()) {
        EXPECT_EQ(readTga.pixel(4, 1), pixelAt(4, 1));
    }

    // Declared before the window, so it is destroyed after it and the window never outlives the
    // panels that answer it.
    ScriptedPanels scripted;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("messages subject.png")));
    CorvaneView* view = framed.view;
    ScribbleView* surface = framed.surface;
    ShowImageView* result = view->showImageView();
    const QString photo = surface->getImageFilePath();
    const int background = result->getBackgroundMode();

    DragDropImageView* dropView = photoDropView(view);
    ASSERT_TRUE(dropView);
    QPushButton* imageBackground = pushButtonWithText(view, QStringLiteral("Image..."));
    ASSERT_TRUE(imageBackground);

    struct Road {
        const char* name;
        bool byPictureName;
        std::function<void(const QString&)> open;
    };
    // The lambdas capture the locals above by reference, so the table may be used only within this
    // test.
    const Road roads[] = {
        {"File > Open", false,
         [&](const QString& path) {
             // The answer is queued before the command is triggered, so that it is waiting when
             // the command asks for a file.
             scripted.panels->answers.push_back(path);
             view->menuAction(QStringLiteral("Open..."))->trigger();
         }},
        {"a drop", true,
         [&](const QString& path) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             dropView->performDragOperation(&data, nullptr);
         }},
        {"a paste of the file, copied in a file manager", false,
         [&](const QString& path) {
             // The clipboard takes ownership of this object, so it is allocated on the heap and
             // not deleted here. The drops only lend theirs for the call and keep it on the stack.
             auto* data = new QMimeData;
             data->setUrls({QUrl::fromLocalFile(path)});
             QApplication::clipboard()->setMimeData(data);
             view->menuAction(QStringLiteral("Paste"))->trigger();
         }},
        {"Document > Import Image...", false,
         [&](const QString& path) {
             scripted.panels->answers.push_back(path);
             framed.app.controller.importImage();
         }},
        {"the background's Image...", false,
         [&](const QString& path) {
             scripted.panels->answers.push_back(path);
             imageBackground->click();
         }},
        {"a drop on the result view", false,
         [&](const QString& path) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(path)});
             view->dragDropBgView()->performDragOperation(&data, nullptr);
         }},
    };
    const int layers = STVD_Layer_GetCount(framed.canvas);
    for (const PictureCase& c : kCases) {
        const QString path = QString::fromStdString(velmora::test::scratchDir()) + "/" + c.fileName;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes()), c.bytes().size());
        // Closing flushes the buffered bytes to disk. Without it the application could read a file
        // shorter than the case intends, and a sound picture could look damaged.
        file.close();
        for (const Road& road : roads) {
            if (road.byPictureName && !c.pictureName) continue;
            SCOPED_TRACE(std::string(c.name) + " by " + road.name);
            // An alert left from the round before would satisfy the wait below at once, and its
            // text would be judged as this road's answer.
            ASSERT_FALSE(visibleAlert());
            road.open(path);
            QMessageBox* alert = nullptr;
            // The predicate stores the alert it finds, so the pointer is set whenever the wait
            // succeeds. On a timeout it is still null, and the assertion leaves the test before it
            // is used.
            ASSERT_TRUE(pumpUntil([&] { return (alert = visibleAlert()) != nullptr; }, 20000));
            const QString said = alert->text() + QLatin1Char(' ') + alert->informativeText();
            if (c.told == Told::OtherFormat) {
                bool namesTheFormats = true;
                for (const char* format : {"PNG", "JPEG", "GIF", "BMP", "WebP", "TIFF"})
                    namesTheFormats = namesTheFormats && said.contains(QLatin1String(format));
                EXPECT_TRUE(namesTheFormats && !said.contains(QStringLiteral("damaged"), Qt::CaseInsensitive))
                    << said.toStdString();
            } else if (c.told == Told::Damaged) {
                EXPECT_TRUE(said.contains(QStringLiteral("damaged"))) << said.toStdString();
            } else {
                EXPECT_TRUE(said.contains(QStringLiteral("empty")) && !said.contains(QStringLiteral("format")))
                    << said.toStdString();
            }
            // The alert is closed and its events are run before the state is compared, so a change
            // made on dismissal is caught too.
            alert->close();
            QCoreApplication::processEvents();
            EXPECT_EQ(surface->getImageFilePath(), photo);
            EXPECT_EQ(surface->getVelmoraMode(), 1);
            EXPECT_EQ(result->getBackgroundMode(), background);
            EXPECT_EQ(STVD_Layer_GetCount(framed.canvas), layers);
        }
    }
}

// A picture file copied in a file manager comes to the clipboard as its
// name: pasted, it opens as the photo, as the file dropped would.
TEST(PictureMessages, APictureFileCopiedInAFileManagerPastesAsThePhoto) {
    ScriptedPanels scripted;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("before the paste.png")));
    const QString path = QString::fromStdString(velmora::test::sourceResource("photos/coffee.png"));
    auto* data = new QMimeData;
    // The web address stands first on purpose: the paste has to pass over it and take the local
    // file behind it.
    data->setUrls({QUrl(QStringLiteral("https://example.org/elsewhere.png")), QUrl::fromLocalFile(path)});
    QApplication::clipboard()->setMimeData(data);
    framed.view->menuAction(QStringLiteral("Paste"))->trigger();
    ASSERT_TRUE(pumpUntil(
        [&] { return QFileInfo(framed.surface->getImageFilePath()).fileName() == QStringLiteral("coffee.png"); }, 20000));
    // The expected size is read from the file by the toolkit, so the check shows that the photo
    // itself was opened at its full size, not just that its name was taken over.
    EXPECT_EQ(QSize(framed.surface->imageOriginalWidth(), framed.surface->imageOriginalHeight()),
              QImageReader(path).size());
    EXPECT_FALSE(visibleAlert());
}

// A background JPEG cut short is told as the photo is, with its name, and
// not taken: the background chosen before stays, pixels and file.
TEST(PictureMessages, ABackgroundCutShortIsToldAndTheBackgroundBeforeStays) {
    ScriptedPanels scripted;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("background subject.png")));
    ShowImageView* result = framed.view->showImageView();
    QPushButton* imageBackground = pushButtonWithText(framed.view, QStringLiteral("Image..."));
    ASSERT_TRUE(imageBackground);

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QImage::fromData(photoFile("coffee.png")).save(&buffer, "JPEG", 90));
    const QString scratch = QString::fromStdString(velmora::test::scratchDir());
    const QString whole = scratch + "/coffee.jpg";
    const QString cut = scratch + "/coffee cut short.jpg";
    // Both pairs must have the same type for the braced list to compile. The size is multiplied
    // before it is divided, since 3 / 5 alone is 0 in integers: a JPEG of 100000 bytes is cut to
    // 60000, which keeps its start and loses its end.
    for (const auto& [path, bytes] : {std::pair{whole, jpeg}, std::pair{cut, jpeg.left(jpeg.size() * 3 / 5)}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    scripted.panels->answers.push_back(whole);
    imageBackground->click();
    // The wait relies on the reading flag being up by the time click() returns. Were it raised
    // later, the wait would end at once and the checks below would see the old background.
    ASSERT_TRUE(pumpUntil([&] { return !result->isReadingBackground(); }, 60000));
    ASSERT_EQ(result->getBackgroundMode(), ShowImageView::BackgroundImageFile);
    ASSERT_EQ(result->backgroundPath(), whole);
    ASSERT_FALSE(visibleAlert());
    const QImage before = result->composeImage();
    // Two null images compare equal, so without this check the final comparison could pass with
    // nothing composed.
    ASSERT_FALSE(before.isNull());

    scripted.panels->answers.push_back(cut);
    imageBackground->click();
    ASSERT_TRUE(pumpUntil([&] { return !result->isReadingBackground(); }, 60000));
    QMessageBox* alert = nullptr;
    // The end of the read and the alert are awaited separately, so the alert may come a little
    // after the reading flag drops.
    ASSERT_TRUE(pumpUntil([&] { return (alert = visibleAlert()) != nullptr; }, 5000));
    const QString said = alert->text() + QLatin1Char(' ') + alert->informativeText();
    EXPECT_TRUE(said.contains(QStringLiteral("coffee cut short.jpg"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("missing"))) << said.toStdString();
    alert->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(result->isReadingBackground());
    EXPECT_EQ(result->getBackgroundMode(), ShowImageView::BackgroundImageFile);
    EXPECT_EQ(result->backgroundPath(), whole);
    EXPECT_EQ(result->composeImage(), before);
}

}  // namespace

// The background's chooser, the toolkit's own dialog: a file whose name is
// not a picture's can be chosen (under "All files"), and the choice is
// answered: a PPM is told the formats read, the background stays.
TEST(PictureMessages, TheBackgroundChooserTakesAFileOfAnyNameAndTellsWhatItIs) {
    FramedSubject framed;  // the real panels
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("chooser subject.png")));
    ShowImageView* result = framed.view->showImageView();
    const int background = result->getBackgroundMode();
    const QString folder = QString::fromStdString(velmora::test::scratchDir()) + "/chooser";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/scan.ppm";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(ppm()), ppm().size());
    }
    QPushButton* imageBackground = pushButtonWithText(framed.view, QStringLiteral("Image..."));
    ASSERT_TRUE(imageBackground);

    bool openWasOffered = false, allFilesOffered = false, answered = false;
    // The click below does not return while the dialog is open, so the dialog has to be driven
    // from inside its own event loop. This timer looks for it every 50 ms.
    QTimer chooser;
    chooser.setInterval(50);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialog = d;
        if (!dialog || answered) return;
        // Set before the dialog is touched, because typing and clicking can run events and let the
        // timer fire again while the dialog is still visible.
        answered = true;
        allFilesOffered = dialog->nameFilters().contains(QStringLiteral("All files (*)"));
        dialog->selectNameFilter(QStringLiteral("All files (*)"));
        dialog->setDirectory(folder);
        // These are the object names inside the toolkit's own dialog. If either is not found, the
        // dialog is rejected so that the blocked click can return and the test can fail instead of
        // hanging.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!name || !buttons) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(name, QStringLiteral("scan.ppm"));
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        // Noted before the click, since the dialog may be gone afterwards. The results are
        // asserted only after the dialog has closed: a failed assertion in here would leave just
        // this lambda, with the dialog still open.
        openWasOffered = open && open->isEnabled();
        dialog->grab().save(artefactPath(QStringLiteral("background-chooser-all-files.png")));
        if (openWasOffered)
            open->click();
        else
            dialog->reject();
    });
    chooser.start();
    imageBackground->click();  // returns once the dialog is closed
    chooser.stop();
    ASSERT_TRUE(answered) << "no file dialog came";
    EXPECT_TRUE(allFilesOffered);
    ASSERT_TRUE(openWasOffered) << "the dialog's Open button stayed grey for a file of another name";

    QMessageBox* alert = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (alert = visibleAlert()) != nullptr; }, 20000));
    const QString said = alert->informativeText();
    // The whole text is compared with the photo import's own message for this error, so background
    // and photo must tell the user the same thing.
    EXPECT_EQ(said, photoImportErrorText(kPhotoOtherFormat));
    alert->grab().save(artefactPath(QStringLiteral("background-chooser-told.png")));
    alert->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(result->getBackgroundMode(), background);
    EXPECT_TRUE(QFileInfo::exists(path));
}
