#pragma once

#include "VirtualMatting.h"

#include <atomic>
#include <mutex>

class SharedMatting;
class KNNMatting;

// The four callbacks through which matting objects report back.
struct MattingCallbacks {
    MattingResultCallback result = nullptr;
    MattingMaskCallback trimapMask = nullptr;
    MattingMaskCallback expandTrimap = nullptr;
    MattingStatusCallback status = nullptr;
};

// Premultiplied RGBA -> straight RGBA in place: c' = trunc((c / a) * 255)
// with the division in float and the product in double; alpha-0 pixels
// stay as they are.
void unpremultiplyBitmap(unsigned char* rgba, int width, int height);

// The workspace's door to the matting algorithms: two algorithms (0 shared,
// 1 KNN) times three sizes (low resolution, working, full size of a reduced
// photo). Everything but creation and the algorithm choice runs on the
// worker; stopMatting and setMatteAlgorithm may come from any thread.
//
// The objects' pointers change under a lock that stopMatting takes too, so a
// stop from the main thread never reaches an object the worker is deleting.
class MatteManager {
public:
    MatteManager() = default;
    ~MatteManager();
    MatteManager(const MatteManager&) = delete;
    MatteManager& operator=(const MatteManager&) = delete;

    void createMattingInstances(const MattingCallbacks& callbacks);
    void destroyMattingInstances();
    // Only the result callback is given to the full-size objects.
    void createHighMattingInstances(const MattingCallbacks& callbacks);
    void destroyHighMattingInstances();

    int loadImageBuffer(unsigned char* rgba, int width, int height);
    int loadImage(const char* path, int& width, int& height);
    int loadOriginalImageBuffer(unsigned char* rgba, int width, int height);
    int loadOriginalImage(const char* path, int& width, int& height);

    void setMatteAlgorithm(int algorithm) { m_nMatteAlgrithm.store(algorithm); }
    int getCurMatteAlgorithm() const { return m_nMatteAlgrithm.load(); }

    void stopMatting(bool stop);

    // Copies of the working-size alpha matte (8-bit, one channel) and
    // background estimate (8-bit, three channels, red first) of the current
    // algorithm's working object; false when it has not made both.
    bool copyWorkingMatte(cv::Mat& alpha, cv::Mat& background) const;

    VirtualMatting* getMattingInstance(int algorithm) const;
    VirtualMatting* getMattingLowResolutionInstance(int algorithm) const;
    VirtualMatting* getMattingHighResolutionInstance(int algorithm) const;

    // The low-resolution object's cut; a segmentation that failed with an
    // exception (memory that could not be had) throws it on, so the request
    // can say why.
    int cutWithScibbleInRect(double x, double y, double width, double height,
                             unsigned char* labels, int labelWidth, int labelHeight,
                             int cutAlgorithm);
    int dealMattingWithTrimp(unsigned char* trimap, int width, int height, bool small);
    // The working result of the current algorithm without a cut: alpha 255
    // everywhere, the composite the photo itself, sent as a matte is.
    int matteUncut();
    int dealMattingOriginalWithAlphaAndBackground();
    void setKnnMattingBackgroundImage();
    void comKnnMattingBackgroundImageWithShareMatting();

private:
    int dealMattingWithTrimpByShareMatting(unsigned char* trimap, int width, int height, bool small);
    int dealMattingWithTrimpByKnnMatting(unsigned char* trimap, int width, int height, bool small);
    // Swaps the object in a field under the lock and deletes the old one.
    template <typename T>
    void replace(T*& field, T* object);

    mutable std::mutex m_instancesMutex;

    SharedMatting* m_sharematting = nullptr;
    SharedMatting* m_sharemattingLowResolution = nullptr;
    SharedMatting* m_sharemattingHighResolution = nullptr;
    KNNMatting* m_knnmatting = nullptr;
    KNNMatting* m_knnmattingLowResolution = nullptr;
    KNNMatting* m_knnmattingHighResolution = nullptr;
    // Set on the main thread while a stopped request may still read it.
    std::atomic<int> m_nMatteAlgrithm{0};
};
