#ifndef CC_IMAGE_FORMAT_READER_LINUX_H
#define CC_IMAGE_FORMAT_READER_LINUX_H
// The platform's image reader held to one of the formats the application
// reads: the plug-ins installed for other formats (MNG, TGA, ICNS, JPEG
// 2000...) never see the file, whatever its name, and none of them is asked
// to recognise its content.

#include <QImageReader>

#include "platform/CCImageHeaderSize.h"

NS_CC_BEGIN

// Sets a reader not used yet to decode with the decoder of format alone
// (with IMAGE_FILE_NONE it reads nothing).
void ccReadImageAs(QImageReader& reader, ImageFileFormat format);

// The name suffixes of the files of those formats, lower case, without the
// dot: what open panels offer and name checks take. The content decides.
QStringList ccImageFileSuffixes();
// Whether a file name ends in one of them, in any case.
bool ccHasImageFileSuffix(const QString& fileName);
// An open panel's name filter for them: "Images (*.png *.jpg ...)".
QString ccImageNameFilter();
// The filter that shows every file: "All files (*)", for a panel whose
// reader tells by content what a file of another name is.
QString ccAllFilesNameFilter();

NS_CC_END

#endif // CC_IMAGE_FORMAT_READER_LINUX_H
