/*
 * Owns six matting objects, a working, a low-resolution and a high-resolution one for each of two
 * algorithms, and passes pictures, trimaps and mattes between them. m_nMatteAlgrithm picks the
 * algorithm: 1 means the KNN objects. The objects must be created before a picture is loaded, and
 * a matte must exist before it can be copied out or applied to the original picture. The KNN path
 * also depends on the shared low-resolution object, whose background it borrows. Pointers are
 * swapped under a mutex that stopMatting takes too.
 */
#include "MatteManager.h"

#include "KNNMatting.h"
#include "SharedMatting.h"

#include <cstddef>
#include <exception>

// Turns premultiplied colours into straight ones in place, leaving alpha as it is. A colour of 64
// under alpha 128 becomes 0.5 * 255 = 127.5, stored as 127. Running it twice on one buffer would
// brighten partly transparent pixels again, so each buffer must go through once.
void unpremultiplyBitmap(unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return;
    const size_t count = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = rgba + i * 4;
        const unsigned char a = p[3];
        // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
        // division by zero.
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            const float ratio = static_cast<float>(p[c]) / static_cast<float>(a);
            double v = static_cast<double>(ratio) * 255.0;
            // Rounding may leave a colour above its alpha in a damaged buffer.
            if (v > 255.0) v = 255.0;
            p[c] = static_cast<unsigned char>(v);
        }
    }
}

MatteManager::~MatteManager() { destroyMattingInstances(); }

// Puts object, which may be null, into field and takes ownership of it. The swap happens under the
// mutex, so stopMatting sees either the old object or the new one, never a deleted one.
template <typename T>
void MatteManager::replace(T*& field, T* object) {
    T* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_instancesMutex);
        old = field;
        field = object;
    }
    // Deleted after the lock is released, so a long destructor does not hold up stopMatting. By
    // then the field no longer leads to the old object.
    delete old;
}

// Frees the earlier objects before building new ones, so two full sets are never held together.
// The roles differ in their callbacks: the working objects get expandTrimap, the low-resolution
// ones trimapMask and status, and the high-resolution ones only result.
void MatteManager::createMattingInstances(const MattingCallbacks& cb) {
    destroyMattingInstances();
    replace(m_sharematting, new SharedMatting(cb.result, nullptr, cb.expandTrimap, nullptr));
    replace(m_sharemattingLowResolution, new SharedMatting(cb.result, cb.trimapMask, nullptr, cb.status));
    replace(m_sharemattingHighResolution, new SharedMatting(cb.result, nullptr, nullptr, nullptr));
    replace(m_knnmatting, new KNNMatting(cb.result, nullptr, cb.expandTrimap, nullptr));
    replace(m_knnmattingLowResolution, new KNNMatting(cb.result, cb.trimapMask, nullptr, cb.status));
    replace(m_knnmattingHighResolution, new KNNMatting(cb.result, nullptr, nullptr, nullptr));
}

void MatteManager::destroyMattingInstances() {
    // The type is spelled out because T cannot be deduced from nullptr.
    replace<SharedMatting>(m_sharematting, nullptr);
    replace<SharedMatting>(m_sharemattingLowResolution, nullptr);
    replace<KNNMatting>(m_knnmatting, nullptr);
    replace<KNNMatting>(m_knnmattingLowResolution, nullptr);
    destroyHighMattingInstances();
}

// Renews only the high-resolution pair, so the working and low-resolution objects keep their
// picture and matte.
void MatteManager::createHighMattingInstances(const MattingCallbacks& cb) {
    destroyHighMattingInstances();
    replace(m_sharemattingHighResolution, new SharedMatting(cb.result, nullptr, nullptr, nullptr));
    replace(m_knnmattingHighResolution, new KNNMatting(cb.result, nullptr, nullptr, nullptr));
}

void MatteManager::destroyHighMattingInstances() {
    replace<SharedMatting>(m_sharemattingHighResolution, nullptr);
    replace<KNNMatting>(m_knnmattingHighResolution, nullptr);
}

// Needs the four working and low-resolution objects; the check comes before the conversion, so a
// refusal here leaves the buffer untouched. The first failing load ends the call with -1, while
// objects loaded before it keep the new picture.
int MatteManager::loadImageBuffer(unsigned char* rgba, int width, int height) {
    if (!m_sharematting || !m_sharemattingLowResolution || !m_knnmatting || !m_knnmattingLowResolution)
        return -1;
    // One conversion serves all four loads. The caller's buffer holds straight colours afterwards.
    unpremultiplyBitmap(rgba, width, height);
    if (m_sharemattingLowResolution->loadSmallImageWithBuffer(rgba, width, height, 4) == -1) return -1;
    if (m_sharematting->loadImageWithBuffer(rgba, width, height, 4) == -1) return -1;
    if (m_knnmattingLowResolution->loadSmallImageWithBuffer(rgba, width, height, 4) == -1) return -1;
    if (m_knnmatting->loadImageWithBuffer(rgba, width, height, 4) == -1) return -1;
    return 0;
}

int MatteManager::loadImage(const char* path, int& width, int& height) {
    if (!m_sharematting || !m_sharemattingLowResolution || !m_knnmatting || !m_knnmattingLowResolution)
        return -1;
    if (m_sharemattingLowResolution->loadImageWithLowResolution(path) == -1) return -1;
    if (m_sharematting->loadImage(path, width, height) == -1) return -1;
    if (m_knnmattingLowResolution->loadImageWithLowResolution(path) == -1) return -1;
    if (m_knnmatting->loadImage(path, width, height) == -1) return -1;
    return 0;
}

// Loads only the current algorithm's high-resolution object. If m_nMatteAlgrithm changes
// afterwards, the other object has not received this picture.
int MatteManager::loadOriginalImageBuffer(unsigned char* rgba, int width, int height) {
    VirtualMatting* target = getMattingHighResolutionInstance(m_nMatteAlgrithm);
    if (!target) return -1;
    unpremultiplyBitmap(rgba, width, height);
    return target->loadImageWithBuffer(rgba, width, height, 4) == -1 ? -1 : 0;
}

int MatteManager::loadOriginalImage(const char* path, int& width, int& height) {
    VirtualMatting* target = getMattingHighResolutionInstance(m_nMatteAlgrithm);
    if (!target) return -1;
    return target->loadImage(path, width, height) == -1 ? -1 : 0;
}

// Holds the mutex through the whole loop, so no object can be swapped out and deleted while it is
// being told. Both algorithms' objects are told, whichever is current.
void MatteManager::stopMatting(bool stop) {
    std::lock_guard<std::mutex> lock(m_instancesMutex);
    VirtualMatting* all[] = {m_sharematting, m_sharemattingLowResolution, m_sharemattingHighResolution,
                             m_knnmatting, m_knnmattingLowResolution, m_knnmattingHighResolution};
    for (VirtualMatting* m : all) {
        if (m) m->stopThread(stop);
    }
}

// Answers false, with both outputs untouched, unless the matte is 8-bit with one channel and the
// background 8-bit with three. These are the layouts FullSizeCutOut asserts.
bool MatteManager::copyWorkingMatte(cv::Mat& alpha, cv::Mat& background) const {
    VirtualMatting* working = getMattingInstance(m_nMatteAlgrithm);
    IplImage* a = working ? working->getAlphaMatte() : nullptr;
    IplImage* b = working ? working->getBackgound() : nullptr;
    if (!a || !b || a->nChannels != 1 || b->nChannels != 3 || a->depth != IPL_DEPTH_8U || b->depth != IPL_DEPTH_8U)
        return false;
    // cvarrToMat only wraps the matting object's pixels; the clone gives the caller a copy that
    // outlives that object.
    alpha = cv::cvarrToMat(a).clone();
    background = cv::cvarrToMat(b).clone();
    return true;
}

// Any value other than 1 selects the shared object. The cast gives both branches a common type, as
// the two pointer classes do not convert to each other.
VirtualMatting* MatteManager::getMattingInstance(int algorithm) const {
    return algorithm == 1 ? static_cast<VirtualMatting*>(m_knnmatting) : m_sharematting;
}

VirtualMatting* MatteManager::getMattingLowResolutionInstance(int algorithm) const {
    return algorithm == 1 ? static_cast<VirtualMatting*>(m_knnmattingLowResolution)
                          : m_sharemattingLowResolution;
}

VirtualMatting* MatteManager::getMattingHighResolutionInstance(int algorithm) const {
    return algorithm == 1 ? static_cast<VirtualMatting*>(m_knnmattingHighResolution)
                          : m_sharemattingHighResolution;
}

// The rectangle's values are cut towards zero, so 10.9 becomes 10.
int MatteManager::cutWithScibbleInRect(double x, double y, double width, double height,
                                       unsigned char* labels, int labelWidth, int labelHeight,
                                       int cutAlgorithm) {
    VirtualMatting* low = getMattingLowResolutionInstance(m_nMatteAlgrithm);
    if (!low) return -1;
    const int cut = low->cutWithScibbleInRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                                              static_cast<int>(height), labels, labelWidth, labelHeight,
                                              cutAlgorithm);
    // A failed cut that kept an exception raises it again here for the caller; without one, the
    // code is simply returned.
    if (cut != 0 && low->cutFailure()) std::rethrow_exception(low->cutFailure());
    return cut;
}

int MatteManager::dealMattingWithTrimp(unsigned char* trimap, int width, int height, bool small) {
    const int algorithm = m_nMatteAlgrithm;
    if (algorithm == 1) {
        dealMattingWithTrimpByKnnMatting(trimap, width, height, small);
    } else if (algorithm == 0) {
        dealMattingWithTrimpByShareMatting(trimap, width, height, small);
    }
    return 0;
}

int MatteManager::dealMattingWithTrimpByShareMatting(unsigned char* trimap, int width, int height,
                                                     bool small) {
    SharedMatting* target = small ? m_sharemattingLowResolution : m_sharematting;
    if (!target) return -1;
    target->loadTrimap(trimap, width, height, 1, small);
    target->comAlpha();
    target->matteImage();
    return 0;
}

// Takes the background from the shared low-resolution object. A small pass first runs that object
// on the same trimap. A full pass does not, and uses the background it already holds, so a small
// pass normally has to come first.
int MatteManager::dealMattingWithTrimpByKnnMatting(unsigned char* trimap, int width, int height,
                                                   bool small) {
    if (!m_sharemattingLowResolution) return -1;
    KNNMatting* target = m_knnmatting;
    if (small) {
        m_sharemattingLowResolution->loadTrimap(trimap, width, height, 1, true);
        m_sharemattingLowResolution->comAlpha();
        target = m_knnmattingLowResolution;
    }
    IplImage* background = m_sharemattingLowResolution->getBackgound();
    if (!background || !target) return -1;
    target->loadTrimap(trimap, width, height, 1, true);
    target->comAlpha();
    // The borrowed background is handed over before comImgForeground and matteImage run.
    target->setBackgound(background);
    target->comImgForeground();
    target->matteImage();
    return 0;
}

// Applies a matte of 255 everywhere, sized like the current one, so it needs a working object that
// already has a matte.
int MatteManager::matteUncut() {
    VirtualMatting* working = getMattingInstance(m_nMatteAlgrithm);
    IplImage* current = working ? working->getAlphaMatte() : nullptr;
    if (!current) return -1;
    cv::Mat opaque(current->height, current->width, CV_8UC1, cv::Scalar(255));
    // No pixel shows the background through an opaque matte.
    cv::Mat background(current->height, current->width, CV_8UC3, cv::Scalar::all(0));
    // These headers point into the two Mats' pixels without copying, so the Mats must live until
    // the call below returns.
    IplImage alpha = cvIplImage(opaque);
    IplImage behind = cvIplImage(background);
    return working->matteWithAlphaAndBackground(&alpha, &behind);
}

// Applies the working matte and background to the original picture, so loadOriginalImage or its
// buffer variant has to run first under the same algorithm.
int MatteManager::dealMattingOriginalWithAlphaAndBackground() {
    const int algorithm = m_nMatteAlgrithm;
    VirtualMatting* working = getMattingInstance(algorithm);
    VirtualMatting* high = getMattingHighResolutionInstance(algorithm);
    if (!working || !high) return -1;
    high->matteWithAlphaAndBackground(working->getAlphaMatte(), working->getBackgound());
    return 0;
}

// Hands the shared low-resolution object's background and foreground to both KNN objects. An image
// that does not exist yet is skipped, leaving what the KNN object already had.
void MatteManager::setKnnMattingBackgroundImage() {
    if (!m_sharemattingLowResolution) return;
    IplImage* background = m_sharemattingLowResolution->getBackgound();
    IplImage* foreground = m_sharemattingLowResolution->getForegound();
    for (KNNMatting* knn : {m_knnmattingLowResolution, m_knnmatting}) {
        if (!knn) continue;
        if (background) knn->setBackgound(background);
        if (foreground) knn->setForegound(foreground);
    }
}

void MatteManager::comKnnMattingBackgroundImageWithShareMatting() {
    if (m_nMatteAlgrithm == 1) setKnnMattingBackgroundImage();
}
