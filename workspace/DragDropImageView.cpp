/*
 * Turns a file drop into a notification: the drag is accepted when it carries URLs, and the drop
 * collects their local paths and posts them under the name that the virtual dropNotification
 * gives, so a subclass changes only the name.
 */
#include "DragDropImageView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "NotificationCenter.h"

DragDropImageView::DragDropImageView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);
    m_alpha = 0.6;
}

const char* DragDropImageView::dropNotification() const { return "openImage"; }

const char* DragDropBackgroundImageView::dropNotification() const { return "setBackgroundImage"; }

bool DragDropImageView::draggingEntered(const QMimeData* data) const { return data && data->hasUrls(); }

bool DragDropImageView::performDragOperation(const QMimeData* data, const QObject* source) {
    m_alpha = 0.6;
    // A drag from this view still returns true, so dropEvent accepts it although nothing is
    // posted.
    if (source == this || !data) return true;
    QStringList names;
    for (const QUrl& url : data->urls()) {
        // Web addresses are skipped; if nothing else was dropped, the list is posted empty.
        if (url.isLocalFile()) names << url.toLocalFile();
    }
    velmora::NotificationCenter::defaultCenter().post(QString::fromLatin1(dropNotification()), nullptr,
                                                      {{QStringLiteral("fileNames"), names}});
    return true;
}

void DragDropImageView::dragEnterEvent(QDragEnterEvent* event) {
    if (!draggingEntered(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void DragDropImageView::dragLeaveEvent(QDragLeaveEvent* event) {
    m_alpha = 0.6;
    event->accept();
}

void DragDropImageView::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    if (performDragOperation(event->mimeData(), event->source())) event->accept();
}
