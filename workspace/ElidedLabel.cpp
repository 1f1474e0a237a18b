#include "ElidedLabel.h"

#include <QFontMetrics>
#include <QSizePolicy>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    // The label takes the room the line leaves it rather than asking for its
    // text's width, which would push the controls beside it out of the line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    setToolTip(text);
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    ensurePolished();
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, contentsRect().width()));
}
