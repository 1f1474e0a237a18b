/*
 * Resolves the artefact folder, where a non-empty environment variable overrides the compiled-in
 * one, and writes images there.
 */
#include "TestArtefacts.h"

#include <QByteArray>
#include <QDir>

namespace velmora::test {

QString artefactPath(const QString& fileName) {
    const QByteArray env = qgetenv("VELMORA_TEST_ARTEFACTS");
    const QString folder = env.isEmpty() ? QStringLiteral(VELMORA_ARTEFACTS_DIR) : QString::fromLocal8Bit(env);
    QDir().mkpath(folder);
    return QDir(folder).filePath(fileName);
}

std::string saveArtefact(const QImage& image, const QString& fileName) {
    const QString path = artefactPath(fileName);
    // With no format given, QImage picks the encoder from the file name's suffix.
    return image.save(path) ? path.toStdString() : std::string();
}

}  // namespace velmora::test
