#pragma once
#include <QImage>
#include <QSize>
#include <QString>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

// The full-size cut-out of a reduced photo, made from the full-size photo and
// the working-size alpha matte and background estimate, each enlarged
// bilinearly to the photo's size. Where the matte is partial (5 < a < 250)
// the cut-out's colour is recovered as F = (I - B (1 - a)) / a; elsewhere it
// is the photo's own. The same arithmetic as the matting objects' composite,
// but any band of rows can be made on its own, so a save never holds the
// whole cut-out at once.
class FullSizeCutOut {
public:
    // alpha: 8-bit, one channel; background: 8-bit, three channels, red
    // first; both of any size (the working size). size: the photo as shown.
    // photoFiles: held as long as the cut-out, so the photo's file stays.
    FullSizeCutOut(QString photoPath, QSize size, cv::Mat alpha, cv::Mat background,
                   std::shared_ptr<const void> photoFiles = nullptr);

    const QString& photoPath() const { return m_photoPath; }
    QSize size() const { return m_size; }

    // Rows [y0, y1) of the cut-out into dst (bytesPerLine apart), premultiplied
    // with the layout of Format_ARGB32_Premultiplied. photo holds rows of the
    // full-size photo as shown, its row 0 being the photo's row photoTop, at
    // least rows [y0, y1); 32 bits a pixel with straight alpha (Format_RGB32
    // or Format_ARGB32). Rows are made in parallel. False, with nothing
    // written, when photo does not hold those rows.
    bool makeRows(const QImage& photo, int photoTop, int y0, int y1, uchar* dst, qsizetype bytesPerLine) const;

private:
    // Bilinear sampling positions along one axis (centres aligned, edges clamped).
    struct Taps {
        std::vector<int> first;
        std::vector<float> weight;  // of the second tap
    };
    static Taps taps(int from, int to);

    QString m_photoPath;
    std::shared_ptr<const void> m_photoFiles;
    QSize m_size;
    cv::Mat m_alpha;
    cv::Mat m_background;
    Taps m_alphaX, m_alphaY, m_backgroundX, m_backgroundY;
};
