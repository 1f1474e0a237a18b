// The workspace's tool bar and tools: the two modes (rectangle and
// scribbles; fine-tuning of transparency), the three brushes, clear, undo
// and redo, pan, moving the rectangle and the zoom controls.
#include "CorvaneView.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "ClickThroughViews.h"
#include "ElidedLabel.h"
#include "NotificationCenter.h"
#include "RectangleMarkerView.h"
#include "ResultFloatSlider.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "VXToolBarBaseView.h"
#include "WorkspaceNotifications.h"
#include "WorkspaceResources.h"

using namespace workspace_notifications;

namespace {

// onRectangle puts this in the status label, where it takes the place of the fine-tune hint.
const char* const kRectangleHint =
    "Select a target:You should select the smallest possible rectangle that must be the SAME SIZE as the target "
    "object.";
// A hint, not a job message: it stays while the mode lasts, so it must not
// read like the status of running work.
const char* const kTransparentHint =
    "Fine-tune: transparent area could be erased using the \u201cEraser\u201d tool on the toolbox.";

// A name that gives no image yields an empty icon, so the tool still appears with its text alone.
QIcon iconOf(const QString& name) {
    const QImage image = myLibraryImageNamed(name);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

}  // namespace

// Builds every tool and gives it the properties by which the rest of the class finds it. Tags 200
// to 204 are the mode tools and brushes, tag + 100 is the mark or label lying on each, and 403 is
// the eraser's icon. The "command" property is what updateCommandStates goes by. That method also
// uses the button members set here without a null test, so the bar has to be built before it runs.
void CorvaneView::buildToolBar() {
    m_toolBar = new VXToolBarBaseView(this);
    // Three groups of tools (file; marking; editing, view and help), in one
    // row in a wide window and in two in a narrow one (layoutToolBar); every
    // button keeps the width its label needs.
    QHBoxLayout* rows[kToolGroups];
    for (int i = 0; i < kToolGroups; ++i) {
        m_toolGroups[i] = new QWidget(m_toolBar);
        rows[i] = new QHBoxLayout(m_toolGroups[i]);
        rows[i]->setContentsMargins(0, 0, 0, 0);
        rows[i]->setSpacing(5);
        // The group always takes the size its layout asks for, so a long label widens the group
        // instead of being squeezed.
        rows[i]->setSizeConstraint(QLayout::SetFixedSize);
    }
    // The lambdas below capture this pointer by reference. Pointing it at another layout is what
    // sends the following tools to the next group, so the order of the calls is the order on
    // screen.
    QHBoxLayout* row = rows[0];
    const QString toolStyle = QStringLiteral(
        "QToolButton { color: #e8e8e8; background: #3c3f43; border: 1px solid #55595e; border-radius: 4px; "
        "padding: 1px 2px; font-size: 11px; } QToolButton:disabled { color: #7d8085; } "
        "QToolButton:pressed { background: #4a86c8; } "
        "QToolButton[current=\"true\"] { background: #2f5f93; border-color: #4a86c8; }");
    // Makes a tool in the current group and returns it, so that the caller can add a command name
    // or keep the pointer. A negative tag sets no tag property.
    auto tool = [&](const QString& text, const QString& image, std::function<void()> action, int tag = -1) {
        auto* button = new QToolButton(row->parentWidget());
        button->setText(text);
        button->setIcon(iconOf(image));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(toolStyle);
        button->setMinimumWidth(40);
        if (tag >= 0) button->setProperty("tag", tag);
        // A null action connects nothing, since calling an empty std::function would throw.
        // modeTool uses this to make its own connection.
        if (action) QObject::connect(button, &QToolButton::clicked, this, [action] { action(); });
        row->addWidget(button);
        return button;
    };
    auto separator = [&] { row->addSpacing(8); };

    tool(QStringLiteral("Open"), QStringLiteral("mat-open.png"), [this] { onOpen(); });
    tool(QStringLiteral("Samples"), QStringLiteral("mat-samples.png"), [this] { onSamples(); });
    tool(QStringLiteral("Save"), QStringLiteral("mat-save.png"), [this] { onSave(); })->setProperty("command", "save");

    row = rows[1];

    // Mode tools with their marks (tag + 100), shown on the tool not in use.
    // A tool that can be pressed never looks disabled: the mark draws
    // nothing, and the tool in use is drawn as the current one.
    auto modeTool = [&](const QString& text, const QString& image, int tag, std::function<void(QAbstractButton*)> fn) {
        // No action is passed because the handler needs the button itself, which exists only after
        // this call.
        QToolButton* button = tool(text, image, nullptr, tag);
        QObject::connect(button, &QToolButton::clicked, this, [button, fn] { fn(button); });
        auto* mark = new MyViewIgnoreEvents(button);
        mark->setProperty("tag", tag + 100);
        // Larger than any of the tools on purpose of covering them whole: a child widget is
        // clipped to its parent, so the excess is never drawn.
        mark->setGeometry(0, 0, 400, 80);
        return button;
    };
    modeTool(QStringLiteral("Rectangle"), QStringLiteral("mat-rectangle.png"), 200,
             [this](QAbstractButton* b) { onRectangle(b); });

    // The three brushes as one segmented control: face images, a label each
    // (white when selected) and the eraser's icon.
    struct Brush { int tag; const char* face; const char* text; void (CorvaneView::*fn)(QAbstractButton*); };
    // One tag ties a brush together: 202 has its label at 302 and its selected face at index 1,
    // and changeBrushStatus turns it into paint status 3. Renumbering a brush means changing all
    // of these.
    for (const Brush& b : {Brush{201, "mat-btn-l.png", "Foreground", &CorvaneView::onForegroundBrush},
                           Brush{202, "mat-btn-m.png", "Background", &CorvaneView::onBackgroundBrush},
                           Brush{203, "mat-btn-r.png", "Eraser", &CorvaneView::onEraser}}) {
        auto* button = new QPushButton(row->parentWidget());
        button->setProperty("tag", b.tag);
        button->setFixedSize(96, 40);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        button->setIcon(iconOf(QString::fromLatin1(b.face)));
        button->setIconSize(QSize(96, 40));
        auto* label = new MyLabelIgnoreEvents(QString::fromLatin1(b.text), button);
        label->setProperty("tag", b.tag + 100);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: black; font-size: 12px;"));
        // The eraser's label starts further right to make room for the icon; 22 + 74 = 96, so it
        // still ends at the button's right edge like the other two.
        label->setGeometry(b.tag == 203 ? 22 : 0, 0, b.tag == 203 ? 74 : 96, 40);
        if (b.tag == 203) {
            auto* icon = new MyImageViewIgnoreEvents(button);
            // Tag + 100 would give 303, which the eraser's label already has, so the icon gets
            // 403.
            icon->setProperty("tag", 403);
            icon->setImage(myLibraryImageNamed(QStringLiteral("mat-eraser.png")));
            icon->setGeometry(6, 8, 24, 24);
        }
        // The member pointer is copied because b refers to an element of a temporary list that is
        // gone by the time the button is clicked.
        const auto fn = b.fn;
        QObject::connect(button, &QPushButton::clicked, this, [this, button, fn] { (this->*fn)(button); });
        row->addWidget(button);
    }
    modeTool(QStringLiteral("Fine-tune"), QStringLiteral("mat-transparent.png"), 204,
             [this](QAbstractButton* b) { onTransparent(b); });

    row = rows[2];
    tool(QStringLiteral("Clear"), QStringLiteral("mat-clear.png"), [this] { onClear(); })->setProperty("command", "clear");
    tool(QStringLiteral("Undo"), QStringLiteral("mat-undo.png"), [this] { onUndo(); })->setProperty("command", "undo");
    tool(QStringLiteral("Redo"), QStringLiteral("mat-redo.png"), [this] { onRedo(); })->setProperty("command", "redo");
    separator();
    m_panBtn = tool(QStringLiteral("Pan"), QStringLiteral("mat-pan.png"), [this] { onPan(); });
    m_moveRectangleBtn = tool(QStringLiteral("Move"), QStringLiteral("mat-move.png"), [this] { onMoveRectangle(); });
    separator();
    tool(QStringLiteral("Zoom out"), QStringLiteral("mat-zoom-out.png"), [this] { onZoomOut(); })
        ->setProperty("command", "zoom");
    m_sliderZoom = new ResultFloatSlider(row->parentWidget());
    m_sliderZoom->setFixedWidth(80);
    // Qt emits sliderMoved while the user drags the handle, not when code sets the value, so
    // following the canvas scale in code does not come back as a zoom request.
    QObject::connect(m_sliderZoom, &QSlider::sliderMoved, this, [this] { onZoomSlider(); });
    row->addWidget(m_sliderZoom);
    tool(QStringLiteral("Zoom in"), QStringLiteral("mat-zoom-in.png"), [this] { onZoomIn(); })
        ->setProperty("command", "zoom");
    m_zoomLabel = new QLabel(row->parentWidget());
    m_zoomLabel->setStyleSheet(QStringLiteral("color: #e8e8e8;"));
    // Room for the widest zoom, "1600%".
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("1600%")) + 4);
    row->addWidget(m_zoomLabel);
    // Fit, 100%, Pan and Move carry no command name; they are kept as members and
    // updateCommandStates enables them one by one.
    m_fitBtn = tool(QStringLiteral("Fit"), QStringLiteral("mat-fit.png"), [this] { onFitToView(); });
    m_normalBtn = tool(QStringLiteral("100%"), QStringLiteral("mat-normal.png"), [this] { onNormalView(); });
    separator();
    tool(QStringLiteral("Help"), QStringLiteral("mat-help.png"), [this] { onTutorial(); });
    // A child of the bar itself and in none of the three rows, so no layout made here gives it a
    // position.
    m_labelWindowTitle = new QLabel(m_toolBar);
    m_labelWindowTitle->setStyleSheet(QStringLiteral("color: #e8e8e8; font-size: 13px;"));
    m_labelWindowTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Comes last because it looks up the brush buttons, labels and icon by tag, and they must
    // exist by then.
    resumeButtonImage();
}

// Serves both kinds of tagged picture: a button gets an icon, the eraser's image view gets the
// image. A tag that finds nothing, or a widget of another kind, is ignored, as both casts then
// give null.
void CorvaneView::setButtonImage(int tag, const QString& image) {
    QWidget* view = viewWithTag(tag);
    const QImage picture = myLibraryImageNamed(image);
    if (auto* button = dynamic_cast<QAbstractButton*>(view)) {
        button->setIcon(picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
    } else if (auto* label = dynamic_cast<MyImageViewIgnoreEvents*>(view)) {
        label->setImage(picture);
    }
}

// --- Brushes ---------------------------------------------------------------------

void CorvaneView::onForegroundBrush(QAbstractButton* sender) {
    if (!hasPhoto()) return;
    // Done before the test for the current brush, so pressing a brush that is already selected
    // still ends panning or moving the rectangle.
    resumeMoveStatus();
    // Status 2 is this brush: changeBrushStatus stores tag - 199, and 201 - 199 = 2.
    if (m_scribbleView->getPaintStatus() == 2) return;
    // A caller may pass null; the button is then looked up by its tag so that the right face is
    // still drawn as selected.
    changeBrushStatus(sender ? sender : dynamic_cast<QAbstractButton*>(viewWithTag(201)));
    m_scribbleView->changeColor(0x00FF00);
    m_scribbleView->changeBrush("pen_1.bru");
}

// Works like onForegroundBrush with status 3 (202 - 199). The two share a brush file and differ in
// the colour they set.
void CorvaneView::onBackgroundBrush(QAbstractButton* sender) {
    if (!hasPhoto()) return;
    resumeMoveStatus();
    if (m_scribbleView->getPaintStatus() == 3) return;
    changeBrushStatus(sender ? sender : dynamic_cast<QAbstractButton*>(viewWithTag(202)));
    m_scribbleView->changeColor(0x0000FF);
    m_scribbleView->changeBrush("pen_1.bru");
}

// Status 4 (203 - 199). Unlike the other two brushes it sets no colour, so the surface keeps the
// last one it was given. onTransparent also calls this to start fine-tuning with the eraser.
void CorvaneView::onEraser(QAbstractButton* sender) {
    if (!hasPhoto()) return;
    resumeMoveStatus();
    if (m_scribbleView->getPaintStatus() == 4) return;
    changeBrushStatus(sender ? sender : dynamic_cast<QAbstractButton*>(viewWithTag(203)));
    m_scribbleView->changeBrush("eraser_1.bru");
}

// Puts all three brushes back to their unselected look. It changes pictures and label colours
// only; the paint status of the surface stays as it was.
void CorvaneView::resumeButtonImage() {
    const char* const normal[] = {"mat-btn-l.png", "mat-btn-m.png", "mat-btn-r.png"};
    for (int i = 0; i < 3; ++i) {
        setButtonImage(201 + i, QString::fromLatin1(normal[i]));
        if (auto* label = dynamic_cast<QLabel*>(viewWithTag(301 + i)))
            label->setStyleSheet(QStringLiteral("color: black; font-size: 12px;"));
    }
    setButtonImage(403, QStringLiteral("mat-eraser.png"));
}


// Selects one brush in the segmented control and tells the surface. For tag 203 it shows the third
// selected face, whitens label 303, swaps in the white eraser icon and sets paint status 4.
void CorvaneView::changeBrushStatus(QAbstractButton* button) {
    if (!button) return;
    const int tag = button->property("tag").toInt();
    // Besides refusing other buttons, this keeps tag - 201 within the three entries of the array
    // below.
    if (tag < 201 || tag > 203) return;
    // Clearing all three first means the previously selected brush need not be known, and only one
    // ends up drawn as selected.
    resumeButtonImage();
    const char* const selected[] = {"mat-btn-l-a.png", "mat-btn-m-a.png", "mat-btn-r-a.png"};
    setButtonImage(tag, QString::fromLatin1(selected[tag - 201]));
    if (auto* label = dynamic_cast<QLabel*>(viewWithTag(tag + 100)))
        label->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    if (tag == 203) setButtonImage(403, QStringLiteral("mat-eraser-w.png"));
    m_scribbleView->setPaintStatus(tag - 199);
}

// --- Modes -----------------------------------------------------------------------

void CorvaneView::resumeCutModeButtonImage(QAbstractButton* sender) {
    // Both marks are shown first and the sender's is hidden afterwards, so pressing 204 leaves 300
    // visible and 304 hidden. With a null sender both stay visible.
    for (int tag : {300, 304}) {
        if (QWidget* mark = viewWithTag(tag)) mark->show();
    }
    if (sender) {
        if (QWidget* mark = viewWithTag(sender->property("tag").toInt() + 100)) mark->hide();
    }
}

void CorvaneView::onRectangle(QAbstractButton* sender) {
    // Posted before the test below, so it goes out even when rectangle mode is already on or there
    // is no photo.
    velmora::NotificationCenter::defaultCenter().post(kStopCutOutThread);
    if (m_scribbleView->getVelmoraMode() == 1 || !hasPhoto()) return;
    resumeCutModeButtonImage(sender ? sender : dynamic_cast<QAbstractButton*>(viewWithTag(200)));
    m_statusInfoLabel->setFullText(QString::fromUtf8(kRectangleHint));
    m_scribbleView->setVelmoraMode(1);
    m_rectangleMarkerView->show();
    m_rectangleMarkerView->raise();
    m_moveRectangleBtn->show();
    m_imageViewCheckKnnMating->hide();
    m_btnCheckKnnMating->hide();
    // The box must be set before onMatteAlgorithm, which reads it: unchecked here selects
    // algorithm 0, checked in onTransparent selects 1.
    m_btnCheckKnnMating->setChecked(false);
    onMatteAlgorithm();
    // Entering rectangle mode drops the scribbles; entering fine-tuning keeps them.
    m_scribbleView->clearScribble();
    // Has to follow setVelmoraMode, since the enabled tools and the one drawn as current depend on
    // the mode read back from the surface.
    updateCommandStates();
}

void CorvaneView::onTransparent(QAbstractButton* sender) {
    if (m_scribbleView->getVelmoraMode() == 2 || !hasPhoto()) return;
    resumeCutModeButtonImage(sender ? sender : dynamic_cast<QAbstractButton*>(viewWithTag(204)));
    m_statusInfoLabel->setFullText(QString::fromUtf8(kTransparentHint));
    m_scribbleView->setVelmoraMode(2);
    // The rectangle is locked as well as hidden, so that it is not still movable when onRectangle
    // shows it again.
    m_rectangleMarkerView->setCanMove(false);
    m_rectangleMarkerView->hide();
    m_moveRectangleBtn->hide();
    m_imageViewCheckKnnMating->show();
    m_btnCheckKnnMating->show();
    m_btnCheckKnnMating->setChecked(true);
    onMatteAlgorithm();
    // Also resets the Pan and Move buttons, because onEraser goes through resumeMoveStatus even if
    // the eraser is already the current brush.
    onEraser(dynamic_cast<QAbstractButton*>(viewWithTag(203)));
    updateCommandStates();
}

void CorvaneView::onMatteAlgorithm() { m_scribbleView->setMatteAlgorithm(m_btnCheckKnnMating->isChecked() ? 1 : 0); }

// --- Other tools ------------------------------------------------------------------

void CorvaneView::onClear() {
    if (!hasPhoto()) return;
    m_scribbleView->clearScribble();
    // Asks the surface again for canUndo and canRedo, so the tools match its history after the
    // clearing.
    updateCommandStates();
}

void CorvaneView::onRadius() {
    m_scribbleView->changeBrushRadius(m_radiusSlider->floatValue());
    // The brush cursor shows the new size at once.
    cursorUpdate();
}

// Changes the radius by one key step. From 2.0, three steps up ask for 2.1, 2.2 and 2.3; three
// down bring the count back to 0 and so the wanted value to exactly 2.0, if the slider's range
// holds them all.
void CorvaneView::increaseRadius(bool larger) {
    // Steps of 0.1 counted from the value the keys started at, so that steps
    // up and down come back to exactly that value: sums of 0.1 in floats
    // drift, and the brush would not return to its size.
    const float current = m_radiusSlider->floatValue();
    // A value other than the one the last key step left means the slider was changed in some other
    // way, so counting starts afresh from there.
    if (current != m_fRadiusKeyed) {
        m_fRadiusBase = current;
        m_nRadiusSteps = 0;
    }
    const int steps = m_nRadiusSteps + (larger ? 1 : -1);
    const double wanted = double(m_fRadiusBase) + 0.1 * steps;
    const double low = m_radiusSlider->minValue(), high = m_radiusSlider->maxValue();
    // With a maximum of 10 and a base of 9.95, one step up wants 10.05; the base becomes 10 and
    // the count 0, so the next step down gives 9.9 rather than 9.85.
    if (wanted > high || wanted < low) {
        // At an end: the steps count from there.
        m_fRadiusBase = static_cast<float>(std::clamp(wanted, low, high));
        m_nRadiusSteps = 0;
        m_radiusSlider->setFloatValue(m_fRadiusBase);
    } else {
        m_nRadiusSteps = steps;
        m_radiusSlider->setFloatValue(static_cast<float>(wanted));
    }
    // Read back from the slider rather than taken from the wanted value: if the slider rounds what
    // it is given, the exact comparison at the next key step still holds.
    m_fRadiusKeyed = m_radiusSlider->floatValue();
    onRadius();
}

void CorvaneView::onUndo() {
    if (!hasPhoto() || modalWindowOpen()) return;
    m_scribbleView->undo();
    updateCommandStates();
}

void CorvaneView::onRedo() {
    if (!hasPhoto() || modalWindowOpen()) return;
    m_scribbleView->redo();
    updateCommandStates();
}

void CorvaneView::onPan() {
    if (!hasPhoto()) return;
    // Must be read before resumeMoveStatus, which switches panning off. Read afterwards it would
    // be false each time, and a second press could never turn panning off.
    const bool wasOn = m_scribbleView->isPanningCanvas();
    resumeMoveStatus();
    m_scribbleView->setPan(!wasOn);
    m_panBtn->setIcon(iconOf(!wasOn ? QStringLiteral("mat-pan-a.png") : QStringLiteral("mat-pan.png")));
    m_panBtn->setProperty("on", !wasOn);
    cursorUpdate();
}

void CorvaneView::onMoveRectangle() {
    if (!hasPhoto()) return;
    // Read before the reset for the same reason as in onPan. The reset also ends panning, so
    // panning and moving the rectangle are not on together through these two tools.
    const bool wasOn = m_rectangleMarkerView->isCanMove();
    resumeMoveStatus();
    m_rectangleMarkerView->setCanMove(!wasOn);
    m_moveRectangleBtn->setIcon(iconOf(!wasOn ? QStringLiteral("mat-move-a.png") : QStringLiteral("mat-move.png")));
    m_moveRectangleBtn->setProperty("on", !wasOn);
    cursorUpdate();
}

// The common way out of panning and moving, used by the brushes and by both toggles. State, icon
// and "on" property are reset together for each button, so a press shown as on matches what the
// canvas does.
void CorvaneView::resumeMoveStatus() {
    m_scribbleView->setPan(false);
    m_panBtn->setIcon(iconOf(QStringLiteral("mat-pan.png")));
    m_panBtn->setProperty("on", false);
    m_rectangleMarkerView->setCanMove(false);
    m_moveRectangleBtn->setIcon(iconOf(QStringLiteral("mat-move.png")));
    m_moveRectangleBtn->setProperty("on", false);
}

bool CorvaneView::isPanOn() const { return m_scribbleView->isPanningCanvas(); }

// --- Zoom ------------------------------------------------------------------------

void CorvaneView::onZoomIn() {
    if (!hasPhotoPath()) return;
    // Starts from the surface's own scale, not from m_fScale, so it carries on correctly after a
    // zoom by slider or Fit. The upper limit is the slider's, which setZoomRange takes from the
    // surface.
    m_fScale = std::min(m_scribbleView->getCanvasScale() + 0.1f, m_sliderZoom->maxValue());
    m_scribbleView->changeCanvasScale(m_fScale);
}

void CorvaneView::onZoomOut() {
    if (!hasPhotoPath()) return;
    // The last step may be shorter than 0.1: with a minimum of 0.25, a scale of 0.3 goes to 0.25
    // and not to 0.2.
    m_fScale = std::max(m_scribbleView->getCanvasScale() - 0.1f, m_sliderZoom->minValue());
    m_scribbleView->changeCanvasScale(m_fScale);
}

void CorvaneView::onZoomSlider() {
    if (!hasPhotoPath()) return;
    m_scribbleView->changeCanvasScale(m_sliderZoom->floatValue());
}

void CorvaneView::onFitToView() {
    if (!hasPhotoPath()) return;
    m_scribbleView->onFitToView();
}

void CorvaneView::onNormalView() {
    if (!hasPhotoPath()) return;
    m_scribbleView->onNormalView();
}

void CorvaneView::setZoomRange() {
    // The slider spans the surface's own limits, which every zoom keeps to.
    m_sliderZoom->setMaxValue(m_scribbleView->maxScale());
    m_sliderZoom->setMinValue(m_scribbleView->minScale());
    // Set after both limits, because a Qt slider holds its value within its current range and a
    // scale outside the old range would be cut off.
    m_sliderZoom->setFloatValue(m_scribbleView->getCanvasScale());
}

// --- Which commands the state allows ------------------------------------------------

void CorvaneView::updateCommandStates() {
    const bool photo = hasPhoto();
    const int mode = m_scribbleView->getVelmoraMode();
    // Saving and copying need both a foreground and an active mode; mode 0 turns them off even if
    // a foreground is there.
    const bool result = m_showImageView->hasForeground() && mode != 0;
    // Asked of the canvas's history once for the tool bar and the menu.
    const bool undoable = photo && m_scribbleView->canUndo();
    const bool redoable = photo && m_scribbleView->canRedo();
    for (int tag : {200, 201, 202, 203, 204}) {
        if (QWidget* w = viewWithTag(tag)) w->setEnabled(photo && mode != 0);
    }
    // The mode tool in use is drawn as the current one.
    for (int tag : {200, 204}) {
        QWidget* tool = viewWithTag(tag);
        const bool current = photo && mode == (tag == 200 ? 1 : 2);
        // Skips tools whose state has not changed, which avoids restyling on every call. A
        // property never set reads as false, so a tool that has not been current yet is skipped
        // too.
        if (!tool || tool->property("current").toBool() == current) continue;
        tool->setProperty("current", current);
        // Qt does not reapply a style sheet when a property changes. Without this pair the rule
        // for current="true" would not take effect on the button.
        tool->style()->unpolish(tool);
        tool->style()->polish(tool);
        tool->update();
    }
    // Buttons without a command name match none of the branches and keep their state; those are
    // handled by tag above or by member below.
    for (QToolButton* b : m_toolBar->findChildren<QToolButton*>()) {
        const QString command = b->property("command").toString();
        if (command == "save") b->setEnabled(result);
        else if (command == "clear") b->setEnabled(photo && mode != 0);
        else if (command == "undo") b->setEnabled(undoable);
        else if (command == "redo") b->setEnabled(redoable);
        else if (command == "zoom") b->setEnabled(photo);
    }
    m_panBtn->setEnabled(photo);
    // Only mode 1 shows the rectangle, so there is nothing to move in the other modes.
    m_moveRectangleBtn->setEnabled(photo && mode == 1);
    m_fitBtn->setEnabled(photo);
    m_normalBtn->setEnabled(photo);
    // The menu uses the same flags as the bar, so an entry and its button are enabled and disabled
    // together. Actions with no command named here are left alone.
    for (QAction* action : m_menuActions) {
        const QString command = action->property("command").toString();
        if (command == "save" || command == "copy") action->setEnabled(result);
        else if (command == "undo") action->setEnabled(undoable);
        else if (command == "redo") action->setEnabled(redoable);
        else if (command == "zoom") action->setEnabled(photo);
    }
}
