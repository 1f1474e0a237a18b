/*
 * Looks up the program's resource folder, images, texts, name and version, with a null image, the
 * key itself or a built-in value as the fallback.
 */
#include "WorkspaceResources.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "ResourceRoot.h"

QString myLibraryResourcesBundle() { return QString::fromStdString(velmora::resourceRoot()); }

QImage myLibraryImageNamed(const QString& name) {
    if (name.isEmpty()) return QImage();
    const std::string path = velmora::resourcePath(name.toStdString());
    // isFile also turns away a directory of that name.
    if (path.empty() || !QFileInfo(QString::fromStdString(path)).isFile()) return QImage();
    return QImage(QString::fromStdString(path));
}

QString myLibraryLocalizedString(const QString& key) {
    const QString text = QCoreApplication::translate("InfoPlist", key.toUtf8().constData());
    // translate already returns the key when it finds no translation, so this covers one that is
    // empty.
    return text.isEmpty() ? key : text;
}

QString workspaceBundleName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Velmora") : name;
}

QString workspaceBundleVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}
