// Opening a photo: checks, reduction to the working size, the canvas layers,
// the matting objects and the default target rectangle.
#include "ScribbleView.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CutOutWorker.h"
#include "MatteManager.h"
#include "MattingCallbacks.h"
#include "Paths.h"
#include "PhotoImport.h"
#include "RectangleMarkerView.h"
#include "STVD.h"
#include "ShowImageView.h"
#include "platform/linux/CCGLContextGuard.h"

namespace {

constexpr int kMarkLayerAlpha = 120;
constexpr int kImageLayerType = 2;

}  // namespace

int ScribbleView::importImage(const QString& path, std::shared_ptr<const QTemporaryDir> adopted,
                              const QByteArray* file) {
    // The photo is read and decoded once, and everything that can fail on
    // the file is checked before anything of the current photo is touched:
    // a bad file leaves the photo and the marks. A scribble still held ends
    // on the photo it was drawn on.
    endHeldStroke();
    LoadedPhoto photo = file ? loadPhotoData(*file) : loadPhoto(path);
    if (photo.error != kPhotoOk) {
        m_sImportProblem = photo.why;
        return photo.error;
    }
    if (file) photo.file = *file;
    const int originalWidth = photo.image.width();
    const int originalHeight = photo.image.height();
    int w = originalWidth;
    int h = originalHeight;
    const bool reduced = resetImageSize(w, h);

    // Each import has a folder of its own, so a copy never lands on the
    // photo itself, on an earlier photo's copy or on its full-size copy; it
    // goes with everything in it once nothing holds it.
    m_sImportProblem.clear();
    const bool pasted = adopted != nullptr;
    std::shared_ptr<const QTemporaryDir> copies = pasted ? std::move(adopted) : newImportCopies(&m_sImportProblem);
    if (!copies) return kPhotoNotStored;
    const QDir folder(copies->path());
    const QImage picture =
        reduced ? photo.image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : photo.image;
    photo.image = QImage();
    // Everything read of the photo later (the full-size save, the "Photo"
    // background) reads the import's own copies, made from the bytes decoded
    // now: a save over the photo's file, or any other change to it, never
    // reaches them. A paste's file, in the folder already, is its own copy.
    const QString name = QFileInfo(path).fileName();
    const bool encoded = reduced || photo.oriented;  // the working picture is not the file as it stands
    QString why;
    QString photoCopy;  // the file's bytes: the full-size photo of a reduced one
    if (pasted)
        photoCopy = path;
    else if (reduced || !photo.oriented)
        photoCopy = writeFileCopy(photo.file, folder.filePath(name), &why);
    photo.file = QByteArray();
    QString workingFile = encoded ? QString() : photoCopy;
    if (encoded && why.isEmpty()) {
        std::error_code made;
        std::filesystem::create_directory(QFile::encodeName(folder.filePath(QStringLiteral("working"))).toStdString(),
                                          made);
        if (made)
            why = QString::fromLocal8Bit(made.message().c_str());
        else
            workingFile = writePhotoCopy(picture, folder.filePath(QStringLiteral("working/") + name), &why);
    }
    if (workingFile.isEmpty() || (reduced && photoCopy.isEmpty())) {
        m_sImportProblem = QStringLiteral("\u201c%1\u201d: %2").arg(temporaryFolder(), why);
        return kPhotoNotStored;
    }
    std::vector<unsigned char> rgba;
    const int converted = photoPixels(picture, w, h, rgba);
    if (converted != kPhotoOk) return converted;

    cancelCutOutImageThread();
    initImageData();
    // The previous photo's copies go unless a reader still holds them.
    m_importCopies = std::move(copies);
    if (m_showImageView) {
        m_showImageView->setImage(QImage());
        m_showImageView->setNeedsDisplay();
    }
    m_nImageOriginalWidth = originalWidth;
    m_nImageOriginalHeight = originalHeight;
    m_sImageFileOriginalPath = reduced ? photoCopy : QString();

    if (m_LKContext) {
        cocos2d::CCGLContextGuard guard;
        const int count = STVD_Layer_GetCount(m_LKContext);
        for (int order = count - 1; order >= 1; --order) {
            STVD_Layer_Delete(m_LKContext, STVD_Layer_GetIDWithOrder(m_LKContext, order), false);
        }
        if (count >= 1) STVD_Layer_SetVisible(m_LKContext, STVD_Layer_GetIDWithOrder(m_LKContext, 0), false);
    }
    const int placed = dealImportImage(workingFile, picture, rgba);
    if (placed != 0) {
        m_importCopies.reset();
        return placed;
    }
    return photo.incomplete ? kPhotoIncomplete : 0;
}

int ScribbleView::dealImportImage(const QString& workingFile, const QImage& picture, std::vector<unsigned char>& rgba) {
    const int w = picture.width();
    const int h = picture.height();
    m_matteManager->createMattingInstances(workspaceMattingCallbacks());

    const QRectF frame = frameInSuperview();
    const SurfaceMetrics m = metrics();
    const double f = fittedZoom(frame.width(), frame.height(), w, h, std::min(m.Cw, m.Ch));
    double minZoom = 0, maxZoom = 0;
    zoomLimits(f, minZoom, maxZoom);
    m_fScale = static_cast<float>(f);
    m_fMinScale = static_cast<float>(minZoom);
    m_fMaxScale = static_cast<float>(maxZoom);

    // Placement: centred on the canvas origin, shifted by the distance
    // between the surface's centre and its container's centre.
    int offsetX = -w / 2;
    int offsetY = -h / 2;
    QWidget* container = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (container && m_fScale > 0) {
        const QPointF centreQt = mapTo(container, QPointF(width() / 2.0, height() / 2.0));
        const double W2 = container->width();
        const double H2 = container->height();
        const double cx = centreQt.x();
        const double cy = H2 - centreQt.y();
        offsetX = static_cast<int>(static_cast<int>((cx - W2 / 2) / m_fScale) - w / 2);
        offsetY = static_cast<int>(static_cast<int>(((H2 - cy) - H2 / 2) / m_fScale) - h / 2);
    }

    if (m_LKContext) {
        cocos2d::CCGLContextGuard guard;
        STVD_Layer_Add_ImageData(m_LKContext, kImageLayerType, STVD_Layer_GetCount(m_LKContext), rgba.data(), w, h,
                                 offsetX, offsetY);
    }
    if (m_matteManager->loadImageBuffer(rgba.data(), w, h) == -1) return -1;
    m_sImageFilePath = workingFile;
    m_nImageWidth = w;
    m_nImageHeight = h;
    rgba = std::vector<unsigned char>();

    if (m_LKContext) {
        cocos2d::CCGLContextGuard guard;
        m_nImageLayerID = STVD_Layer_GetActive(m_LKContext);
        m_nTrimapLayerID = STVD_Layer_Add(m_LKContext, STVD_Layer_GetCount(m_LKContext));
        STVD_Layer_SetAlpha(m_LKContext, m_nTrimapLayerID, kMarkLayerAlpha, false);
        m_nScribbleLayerID = STVD_Layer_Add(m_LKContext, STVD_Layer_GetCount(m_LKContext));
        STVD_Layer_SetAlpha(m_LKContext, m_nScribbleLayerID, kMarkLayerAlpha, false);
    }

    if (m_showImageView) {
        m_showImageView->setImage(picture);
        m_showImageView->setImageSize(QSizeF(w, h));
        m_showImageView->onTransparentBackground();
        m_showImageView->setImageCutAlgorithm(2);
    }
    if (m_rectangleMarkerView) {
        const QRectF r = getImageRectInView();
        const double fw = frame.width();
        const double fh = frame.height();
        m_rectangleMarkerView->setRectangleRect(
            QRectF(fw / 2 - r.width() / 3, fh / 2 - r.height() / 3, 2 * r.width() / 3, 2 * r.height() / 3));
    }
    m_recCutInImage = CutRect{w / 6.0, h / 6.0, 2.0 * w / 3.0, 2.0 * h / 3.0};
    onFitToView();
    followCanvasDisplay();
    return 0;
}

int ScribbleView::openSample(const QString& path) {
    const int imported = importImage(path);
    if (imported != 0) return imported < 0 ? imported : -1;
    const QFileInfo sample(path);
    const QString trimapPath = sample.dir().filePath(sample.completeBaseName() + "_trimap.png");
    std::vector<unsigned char> rgba;
    if (decodePhoto(trimapPath, m_nImageWidth, m_nImageHeight, rgba) != kPhotoOk) return -1;
    if (!m_LKContext) return 0;
    cocos2d::CCGLContextGuard guard;
    STVD_Layer_Delete(m_LKContext, m_nTrimapLayerID, false);
    STVD_Layer_Delete(m_LKContext, m_nScribbleLayerID, false);
    int x = 0, y = 0;
    STVD_Layer_GetOffset(m_LKContext, m_nImageLayerID, &x, &y);
    m_nTrimapLayerID = STVD_Layer_Add(m_LKContext, STVD_Layer_GetCount(m_LKContext));
    STVD_LayerPaint_ImportImageData(m_LKContext, m_nTrimapLayerID, rgba.data(), m_nImageWidth, m_nImageHeight, x, y);
    STVD_Layer_SetAlpha(m_LKContext, m_nTrimapLayerID, kMarkLayerAlpha, false);
    m_nScribbleLayerID = STVD_Layer_Add(m_LKContext, STVD_Layer_GetCount(m_LKContext));
    STVD_Layer_SetAlpha(m_LKContext, m_nScribbleLayerID, kMarkLayerAlpha, false);
    onFitToView();
    return 0;
}
