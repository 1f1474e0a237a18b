#pragma once
#include <QLabel>
#include <QString>

// A one-line label for a text that may be longer than the room it gets: it
// shows as much as fits, ending in an ellipsis, and the whole text as its tip.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_fullText;
};
