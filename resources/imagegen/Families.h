#pragma once
// Each family of pictures adds its images to the set. A new family is one
// source file with one function, declared here and listed in main.cpp.

namespace imagegen {

class ImageSet;

// Widget kit, tool palette and property bars.
void addPanelImages(ImageSet& set);

}  // namespace imagegen
