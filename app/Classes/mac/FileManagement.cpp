#include "FileManagement.h"

#include <cstdio>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include "Paths.h"
#include "ResourceRoot.h"

namespace {

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace

std::string getDocumentPath() { return utf8(velmora::documentsDirectory()); }

std::string getCachesPath() { return utf8(velmora::cachesDirectory()); }

std::string getTempPath() { return utf8(velmora::temporaryDirectory()); }

double getTimeSince1970() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

std::string getPathForResource(const char* name, const char* type) {
    std::string file = name ? name : "";
    if (type && *type) file += std::string(".") + type;
    return velmora::resourcePath(file);
}

std::string configFavouriteBrushFile() {
    const std::string path = getDocumentPath() + "/favouritebrushconfig.txt";
    const QString target = QString::fromStdString(path);
    if (!QFileInfo::exists(target)) {
        const QString source = QString::fromStdString(getPathForResource("favouritebrushconfig", "txt"));
        if (QFile::copy(source, target)) {
            // The favourites are written back later, whatever the resource's mode.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return path;
}

std::string copyIntoDocuments(const char* path) { return copyIntoDocuments(path, getTimeSince1970()); }

std::string copyIntoDocuments(const char* path, double secondsSince1970) {
    if (!path || !*path) return std::string();
    const std::string source = path;
    const size_t dot = source.rfind('.');
    const bool hasExtension = dot != std::string::npos && source.find('/', dot) == std::string::npos;
    const std::string extension = hasExtension ? source.substr(dot) : std::string();

    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%f", secondsSince1970);
    const std::string base = getDocumentPath() + "/" + stamp;
    // QFile::copy never replaces an existing file: a name taken meanwhile
    // moves on to the next one.
    for (int n = 1; n <= 100; ++n) {
        const std::string target = base + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
        if (QFileInfo::exists(QString::fromStdString(target))) continue;
        if (QFile::copy(QString::fromStdString(source), QString::fromStdString(target))) {
            QFile::setPermissions(QString::fromStdString(target),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return target;
        }
        if (!QFileInfo::exists(QString::fromStdString(source))) break;
    }
    return std::string();
}
