#pragma once
#include <QString>

#include <memory>

class FullSizeCutOut;
class QWidget;

// What the result view needs of the scribble surface. The surface implements
// it and is handed to ShowImageView::setScribbleView.
//
// Geometry crossing this link is in the surface's own bottom-left-origin
// coordinates (y up), the coordinates the surface's arithmetic uses.
class ScribbleSurfaceLink {
public:
    virtual ~ScribbleSurfaceLink() = default;

    // Zoom of the photo on screen; above 0 only while a photo is open.
    virtual float getCanvasScale() const = 0;
    // The working photo file; empty while no photo is loaded.
    virtual QString getImageFilePath() const = 0;

    // Full-size state of a reduced photo. These are read from the cut-out
    // worker during the full-size save, so they must be safe to read there.
    // Empty / 0 when the photo was not reduced.
    virtual QString imageFileOriginalPath() const = 0;  // full-size photo
    // The full-size cut-out of the last full-size request (null before one).
    virtual std::shared_ptr<const FullSizeCutOut> fullSizeCutOut() const = 0;
    // Keeps the current photo's files (the working file and the full-size
    // photo) for as long as it is held: a reader of them holds it while it
    // reads, since the next import lets them go. Null while no photo is loaded.
    virtual std::shared_ptr<const void> photoFiles() const = 0;
    virtual int imageOriginalWidth() const = 0;
    virtual int imageOriginalHeight() const = 0;
    virtual int imageHeight() const = 0; // working photo height

    // The widget that receives the mouse and wheel events the result view
    // passes on; null while there is none.
    virtual QWidget* surfaceWidget() = 0;
};
