#pragma once
// Each family of pictures adds its images to the set. A new family is one
// source file with one function, declared here and listed in main.cpp.

class QImage;
class QSize;
class QString;

namespace imagegen {

class ImageSet;

// Widget kit, tool palette and property bars.
void addPanelImages(ImageSet& set);

// The brush bar, the favourite-brush selector and the colour panel.
void addBrushPanelImages(ImageSet& set);

// The canvas view's text caret and layer-list cell parts.

// "<brush>_prev.png" for every brush of the package, painted with it; false
// when the package or one of its brushes cannot be read.
bool addBrushThumbnails(ImageSet& set, const QString& packagePath);

// The layer, background, text, filter and play panels' pictures.
void addEditorPanelImages(ImageSet& set);

// The canvas backgrounds named by "backgroundConfig.txt", two of them
// scaled from the sample photos in photosDir; false when a photo cannot be
// read.
bool addBackgroundImages(ImageSet& set, const QString& photosDir);

// The cut-out workspace: tool bar, handle, cursors, check box, topic buttons.
void addWorkspaceImages(ImageSet& set);

// "sample1.jpg", "sample2.jpg" with their trimaps, converted from the photos
// in photosDir, and the tutorial pages drawn on them; false when a photo
// cannot be read.
bool addSamplesAndTutorial(ImageSet& set, const QString& photosDir);

// The hand-drawn outline of a sample's subject as a white-on-black mask.
QImage sampleReferenceMask(int sample, QSize size);

}  // namespace imagegen
