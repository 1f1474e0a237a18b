/*
 * Gives the program's directories and resource paths as UTF-8 strings and puts new files into
 * Documents. Both copyIntoDocuments and storeIntoDocuments go through intoDocuments, which picks a
 * time-stamped name and hands each candidate to a function that does the actual writing. That
 * function's answer decides whether the name is returned, the next one is tried or the whole
 * attempt ends with an empty string.
 */
#include "FileManagement.h"

#include <cstdio>
#include <functional>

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
    // The dot is added here, so type comes without one: "a" and "txt" give "a.txt". A null or
    // empty type leaves the name as it is.
    if (type && *type) file += std::string(".") + type;
    return velmora::resourcePath(file);
}

std::string configFavouriteBrushFile() {
    const std::string path = getDocumentPath() + "/favouritebrushconfig.txt";
    const QString target = QString::fromStdString(path);
    // Copied only while the file is absent, so favourites saved earlier are not overwritten. The
    // path is returned even if the copy fails, so callers can't take it as proof that the file
    // exists.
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

namespace {

// NameTaken sends intoDocuments on to the next name; Failed ends the search.
enum class Put { Made, NameTaken, Failed };

// The first free name of "<stamp><extension of name>", "<stamp>-2..." in
// Documents that put fills, made readable to all and writable by the owner.
// A name taken meanwhile moves on to the next one.
std::string intoDocuments(const std::string& name, double secondsSince1970,
                          const std::function<Put(const QString& target)>& put) {
    const size_t dot = name.rfind('.');
    // A slash after the last dot means that the dot belongs to a directory: "/a.b/c" has no
    // extension, while "/a/c.tar.gz" gives ".gz".
    const bool hasExtension = dot != std::string::npos && name.find('/', dot) == std::string::npos;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();

    char stamp[64];
    // Six decimals are written, so 1700000000.25 becomes "1700000000.250000".
    std::snprintf(stamp, sizeof stamp, "%f", secondsSince1970);
    const std::string base = getDocumentPath() + "/" + stamp;
    // Tries the bare stamp, then "-2" up to "-100"; if all are taken the result is empty.
    for (int n = 1; n <= 100; ++n) {
        const QString target =
            QString::fromStdString(base + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension);
        if (QFileInfo::exists(target)) continue;
        const Put made = put(target);
        if (made == Put::Made) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return utf8(target);
        }
        if (made == Put::Failed) break;
    }
    return std::string();
}

}  // namespace

std::string copyIntoDocuments(const char* path, double secondsSince1970) {
    if (!path || !*path) return std::string();
    const QString source = QString::fromStdString(path);
    // QFile::copy never replaces an existing file.
    return intoDocuments(path, secondsSince1970, [&](const QString& target) {
        if (QFile::copy(source, target)) return Put::Made;
        // QFile::copy doesn't tell why it failed, so as long as the source exists the failure
        // counts as a taken name and the next one is tried.
        return QFileInfo::exists(source) ? Put::NameTaken : Put::Failed;
    });
}

std::string storeIntoDocuments(const std::string& bytes, const char* name) {
    return storeIntoDocuments(bytes, name, getTimeSince1970());
}

std::string storeIntoDocuments(const std::string& bytes, const char* name, double secondsSince1970) {
    return intoDocuments(name ? name : "", secondsSince1970, [&](const QString& target) {
        QFile file(target);
        // NewOnly makes the open fail on an existing file, so one created since the exists check
        // is not overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return QFileInfo::exists(target) ? Put::NameTaken : Put::Failed;
        // Written data may still sit in the buffer, so the flush is part of the test; a short
        // write or failed flush removes the partial file below.
        const bool whole = file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.flush();
        file.close();
        if (whole) return Put::Made;
        file.remove();
        return Put::Failed;
    });
}
