/*
 * Widgets that show content but take no mouse input: each constructor sets the attribute that
 * makes Qt pass mouse events by the widget and its children.
 */
#include "ClickThroughViews.h"

#include <QPixmap>

MyViewIgnoreEvents::MyViewIgnoreEvents(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MyImageViewIgnoreEvents::MyImageViewIgnoreEvents(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAlignment(Qt::AlignCenter);
}

void MyImageViewIgnoreEvents::setImage(const QImage& image) {
    // A null image empties the label, so no earlier picture stays.
    setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

MyLabelIgnoreEvents::MyLabelIgnoreEvents(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
