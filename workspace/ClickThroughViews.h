#pragma once

#include <QLabel>
#include <QWidget>

// Views that show a picture or a text over other controls and let every
// click pass through them and their children.
class MyViewIgnoreEvents : public QWidget {
public:
    explicit MyViewIgnoreEvents(QWidget* parent = nullptr);
};

class MyImageViewIgnoreEvents : public QLabel {
public:
    explicit MyImageViewIgnoreEvents(QWidget* parent = nullptr);
    void setImage(const QImage& image);
};

class MyLabelIgnoreEvents : public QLabel {
public:
    explicit MyLabelIgnoreEvents(const QString& text = QString(), QWidget* parent = nullptr);
};
