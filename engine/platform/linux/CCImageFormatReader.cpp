#include "platform/linux/CCImageFormatReader.h"

NS_CC_BEGIN

void ccReadImageAs(QImageReader& reader, ImageFileFormat format)
{
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(ImageFileFormatName(format));
}

NS_CC_END
