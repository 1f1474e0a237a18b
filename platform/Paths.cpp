#include "Paths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace velmora {
namespace {

QString ensure(const QString& path) {
    QDir().mkpath(path);
    return path;
}

}  // namespace

QString cachesDirectory() {
    return ensure(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

QString documentsDirectory() {
    return ensure(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString temporaryDirectory() {
    // QTemporaryDir makes the folder with mode 0700.
    static QTemporaryDir dir(QDir::tempPath() + "/velmora-XXXXXX");
    return dir.isValid() ? dir.path() : QString();
}

}  // namespace velmora
