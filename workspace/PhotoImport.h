#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>
#include <vector>

#include "platform/CCImageHeaderSize.h"

// Longer side of the working photo; larger photos are reduced to it.
constexpr int kMaxWorkingSide = 1472;

// Reduces a photo size in place to at most 1472 a side, keeping the aspect
// (the product in integers, the division in single precision, truncated).
// True when it reduced.
bool resetImageSize(int& width, int& height);

// Why a photo cannot be imported (negative), or what the user is told of
// one that was (positive).
enum PhotoImportError : int {
    kPhotoOk = 0,
    kPhotoUnreadable = -1,  // missing, or of a format read but damaged
    kPhotoEmpty = -2,       // an empty file or an image without pixels
    kPhotoTooLarge = -3,    // over the decoder's limits
    kPhotoNoAccess = -4,    // the file may not be read (its permissions)
    kPhotoNotStored = -5,   // its working copies could not be written (no room, a file size limit)
    kPhotoIsDocument = -6,  // a canvas document (as Save As writes it), not a photo
    kPhotoOtherFormat = -7, // by its content, none of the formats read (a TGA, a PPM...)
    kPhotoMissing = -8,     // no file by that name (moved, renamed or removed)
    kPhotoIsFolder = -9,    // a folder, not a file
    kPhotoNotPlainFile = -10,  // a named pipe, a device or a socket: never read
    kPhotoIncomplete = 1,   // imported, but the decoder found data missing or damaged
};

// The message shown for an import error or an incomplete photo; reason, when
// given, says what kept the copies from being written and where, or for a
// file that is not a plain one, which file it is and what (see
// notPlainFileReason).
QString photoImportErrorText(int error, const QString& reason = QString());
// "“pipe.png” is a named pipe": the reason told of a file that is not a
// plain one, by its name and kind (velmora::UserFileKind).
QString notPlainFileReason(const QString& path, int kind);
// The incomplete text for a picture other than the photo, which names its file.
QString incompletePictureText(const QString& fileName);

// What every road that opens a picture tells of the header rule's answer
// (CCImageHeaderSize.h): kPhotoOk for a picture it takes, kPhotoOtherFormat
// for a file of none of the formats read, kPhotoUnreadable for a damaged one.
int imageHeaderError(cocos2d::ImageHeaderResult header);

// Whether the bytes (from the start of a file) are a canvas document: its
// database's header, whatever the name.
bool isCanvasDocumentData(const QByteArray& head);

// A photo read for an import: only the formats of the header rule are
// read, by content (see CCImageHeaderSize.h); other content is
// kPhotoOtherFormat, a damaged header or one declaring far more pixels than
// its data could fill kPhotoUnreadable, whatever the file's name. The file
// is read once, the size the decoder will produce (for a GIF its logical
// screen, which the decoder allocates whatever the size of its frames) is
// checked against the decoder's limits before a pixel is decoded, and the
// picture is decoded with its EXIF orientation applied. An incomplete photo (the decoder
// reported data missing or damaged) keeps what could be decoded.
struct LoadedPhoto {
    int error = kPhotoUnreadable;
    QImage image;
    bool oriented = false;    // the file carries a rotation or a mirror
    bool incomplete = false;  // the decoder reported missing or damaged data
    QByteArray file;          // loadPhoto: the file's bytes as they were read
    QString why;              // for kPhotoNotPlainFile, which file and what it is
};
// A file that is not a plain one (a pipe, a device, a socket) is never
// opened: it is kPhotoNotPlainFile, with why.
LoadedPhoto loadPhoto(const QString& path);
// The whole of a user's file (its first maxBytes when given), read once:
// kPhotoOk; kPhotoMissing,
// kPhotoIsFolder, kPhotoNotPlainFile (with *why), kPhotoNoAccess,
// kPhotoUnreadable or kPhotoEmpty. Never waits on a pipe.
int readPhotoFile(const QString& path, QByteArray& bytes, QString* why = nullptr, qint64 maxBytes = -1);
// The same for the bytes of a file, whose content alone tells the format.
LoadedPhoto loadPhotoData(const QByteArray& bytes);

// The picture scaled to width x height in premultiplied RGBA, bottom row
// first (as the layers and the matting loaders take it). kPhotoOk or an error.
int photoPixels(const QImage& image, int width, int height, std::vector<unsigned char>& rgba);

// Writes the picture as PNG to destination, atomically (a partly written
// file never replaces it, and is removed). Returns destination, or an empty
// string with the system's reason in *why when given.
QString writePhotoCopy(const QImage& image, const QString& destination, QString* why = nullptr);
// Writes a file's bytes to destination, as atomically.
QString writeFileCopy(const QByteArray& bytes, const QString& destination, QString* why = nullptr);
// Copies the file at source, as it reads now, to destination, a new file
// (never one that is there). kPhotoOk; kPhotoMissing, kPhotoIsFolder,
// kPhotoNotPlainFile (with the reason in *why: a pipe, a device or a socket
// is never opened, nor copied), kPhotoNoAccess, kPhotoUnreadable or
// kPhotoEmpty for the source;
// kPhotoNotStored with the system's reason in *why when the copy could not
// be written (no room, a file size limit).
// A copy that fails, or that stop ends, is removed.
int copyPhotoFile(const QString& source, const QString& destination, const std::atomic<bool>* stop = nullptr,
                  QString* why = nullptr);

// Size of the photo as shown, EXIF orientation applied, read from the
// header. Refuses what the decoder would refuse before decoding a pixel.
struct PhotoInfo {
    int error = kPhotoUnreadable;
    int width = 0;
    int height = 0;
    bool oriented = false;  // the file carries a rotation or a mirror
};
PhotoInfo probePhoto(const QString& path);

// Decodes the photo, orientation applied, scaled to width x height, into
// premultiplied RGBA (bottom row first, as the layers and the matting
// loaders take it). kPhotoOk or an error.
int decodePhoto(const QString& path, int width, int height, std::vector<unsigned char>& rgba);

// Writes the photo, orientation applied, scaled to width x height, as PNG
// to destination (atomically: a partly written file never replaces it).
// Returns destination, or an empty string on failure. A destination that
// is the source itself is refused.
QString resizeFile(const QString& source, const QString& destination, int width, int height);
