#pragma once

#include <QWidget>

// Drop targets for files dragged from the file manager: a drop posts the
// view's notification with userInfo {"fileNames": the dropped paths}; the
// receiver decides which of them it uses. A drag that began in the view
// itself posts nothing. The views draw nothing.
class DragDropImageView : public QWidget {
public:
    explicit DragDropImageView(QWidget* parent = nullptr);

    double alphaValue() const { return m_alpha; }
    // Whether a drop with these data may be taken (the copy operation).
    bool draggingEntered(const QMimeData* data) const;
    // Posts the notification unless the drag came from this view; true.
    bool performDragOperation(const QMimeData* data, const QObject* source);

protected:
    // The notification posted on a drop.
    virtual const char* dropNotification() const;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    double m_alpha = 0.6;
};

// The photo's drop view posts "openImage" (the workspace view opens it); the
// background's posts "setBackgroundImage" (the result view shows it).
class DragDropBackgroundImageView : public DragDropImageView {
public:
    using DragDropImageView::DragDropImageView;

protected:
    const char* dropNotification() const override;
};
