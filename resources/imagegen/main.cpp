// Writes every picture the application shows into the resource root:
//   velmora_imagegen <resource dir> [--photos <dir>] [--contact-sheet <png>]
//   velmora_imagegen --reference-mask <n> <png>   (a test fixture)
// A build tool: the pictures are the project's own, drawn here.

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>

#include "Drawing.h"
#include "Families.h"

int main(int argc, char** argv) {
    // Fonts and painting only: no display needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: velmora_imagegen <resource dir> [--photos <dir>] [--contact-sheet <png>]\n");
        return 2;
    }
    if (args.at(1) == "--reference-mask" && args.size() >= 4) {
        const int n = args.at(2).toInt();
        const QImage mask = imagegen::sampleReferenceMask(n, n == 1 ? QSize(600, 400) : QSize(512, 512));
        return mask.save(args.at(3)) ? 0 : 1;
    }
    const QString outDir = args.at(1);
    QString photosDir;
    const int photosArg = int(args.indexOf("--photos"));
    if (photosArg > 0 && photosArg + 1 < args.size()) photosDir = args.at(photosArg + 1);
    QString sheetPath;
    const int sheetArg = int(args.indexOf("--contact-sheet"));
    if (sheetArg > 0 && sheetArg + 1 < args.size()) sheetPath = args.at(sheetArg + 1);

    imagegen::ImageSet set;
    imagegen::addPanelImages(set);
    imagegen::addBrushPanelImages(set);
    imagegen::addEditorPanelImages(set);
    imagegen::addWorkspaceImages(set);
    // Backgrounds, samples and the tutorial are drawn from the photos.
    if (!photosDir.isEmpty() && (!imagegen::addBackgroundImages(set, photosDir) ||
                                 !imagegen::addSamplesAndTutorial(set, photosDir)))
        return 1;
    // The brush package is packed into the resource root before this runs.
    if (!imagegen::addBrushThumbnails(set, QDir(outDir).filePath("brush.dat"))) return 1;

    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "velmora_imagegen: cannot create %s\n", qPrintable(outDir));
        return 1;
    }
    for (const auto& [name, image] : set.images()) {
        const QByteArray format = name.endsWith(".jpg") ? "jpg" : "png";
        QImageWriter writer(QDir(outDir).filePath(name), format);
        if (format == "jpg") writer.setQuality(90);
        if (!writer.write(image)) {
            std::fprintf(stderr, "velmora_imagegen: cannot write %s: %s\n", qPrintable(name),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    if (!sheetPath.isEmpty() && !imagegen::contactSheet(set).save(sheetPath)) {
        std::fprintf(stderr, "velmora_imagegen: cannot write %s\n", qPrintable(sheetPath));
        return 1;
    }
    return 0;
}
