#pragma once
// Each family of pictures adds its images to the set. A new family is one
// source file with one function, declared here and listed in main.cpp.

class QString;

namespace imagegen {

class ImageSet;

// Widget kit, tool palette and property bars.
void addPanelImages(ImageSet& set);

// The brush bar, the favourite-brush selector and the colour panel.
void addBrushPanelImages(ImageSet& set);

// The canvas view's text caret and layer-list cell parts.
void addShellImages(ImageSet& set);

// "<brush>_prev.png" for every brush of the package, painted with it; false
// when the package or one of its brushes cannot be read.
bool addBrushThumbnails(ImageSet& set, const QString& packagePath);

}  // namespace imagegen
