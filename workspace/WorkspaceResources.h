#pragma once

#include <QImage>
#include <QString>

// The workspace's pictures and texts come from the resource root (the
// application bundle on the original platform).

// The resource root's folder.
QString myLibraryResourcesBundle();

// The picture in the file `name` (with its extension, e.g. "mat-button.png")
// of the resource root; a null image when it is missing or unreadable.
QImage myLibraryImageNamed(const QString& name);

// The localised text for key; the key itself while no translation is
// installed.
QString myLibraryLocalizedString(const QString& key);

// The application's name as its windows show it, and its version.
QString workspaceBundleName();
QString workspaceBundleVersion();
