/*
 * Pins a Qt image reader to one decoder, and derives both the open panel's filter and the file
 * name check from one suffix list, so the two agree.
 */
#include "platform/linux/CCImageFormatReader.h"

NS_CC_BEGIN

void ccReadImageAs(QImageReader& reader, ImageFileFormat format)
{
    // Both detections have to be off, or Qt could choose a decoder by content instead of the one
    // named.
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    reader.setFormat(ImageFileFormatName(format));
}

QStringList ccImageFileSuffixes()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
            QStringLiteral("bmp"), QStringLiteral("webp"), QStringLiteral("tif"), QStringLiteral("tiff")};
}

bool ccHasImageFileSuffix(const QString& fileName)
{
    const QString lower = fileName.toLower();
    for (const QString& suffix : ccImageFileSuffixes())
    {
        // The dot is part of the match: "photo.PNG" passes, "mypng" does not.
        if (lower.endsWith(QLatin1Char('.') + suffix))
            return true;
    }
    return false;
}

QString ccImageNameFilter()
{
    QStringList patterns;
    for (const QString& suffix : ccImageFileSuffixes())
        patterns << QStringLiteral("*.") + suffix;
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QString ccAllFilesNameFilter()
{
    return QStringLiteral("All files (*)");
}

NS_CC_END
