#pragma once
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

// The rows of a full-size photo as it is shown, for a save that goes down it
// band by band. A JPEG shown as stored (no EXIF turn) is decoded as its rows
// are asked for, keeping a window of rows, so the whole photo is never held;
// any other photo is read whole (orientation applied) at the start.
class PhotoRows {
public:
    PhotoRows();
    ~PhotoRows();
    PhotoRows(const PhotoRows&) = delete;
    PhotoRows& operator=(const PhotoRows&) = delete;

    // False when the file cannot be read (or stop was set meanwhile).
    // windowRows: the most rows asked for at once; 0 reads the photo whole.
    bool open(const QString& path, int windowRows, const std::atomic<bool>* stop);
    QSize size() const { return m_size; }
    // Makes rows [y0, y1) present and answers the kept rows: 32 bits a pixel
    // with straight alpha (Format_RGB32 or Format_ARGB32), whose row 0 is the
    // photo's row top(), holding at least [y0, y1). Rows above y0 may be
    // dropped, so a later y0 is never lower. A null image when the rows cannot
    // be read or were not asked for that way (outside the photo, above rows
    // already dropped, more than the window holds).
    const QImage& rows(int y0, int y1);
    int top() const { return m_top; }
    // Drops every row.
    void close();

private:
    struct Decoder;
    bool decodeTo(int y1);

    QSize m_size;
    QImage m_rows;
    int m_top = 0;
    int m_filled = 0;  // rows of m_rows holding decoded rows
    std::unique_ptr<Decoder> m_decoder;
    const std::atomic<bool>* m_stop = nullptr;
};
