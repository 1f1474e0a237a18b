// Fine-tune with a trimap that knows no foreground or no background, on the
// launched application: the result view and the saved cut-out show what
// Clear shows in Fine-tune, the photo uncut, never the whole photo half
// transparent; Redo brings the cut back with the marks.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QToolButton>

#include <functional>
#include <string>

#include "DialogProvider.h"
#include "MarkingSession.h"
#include "ScratchHome.h"
#include "ShowImageView.h"

using namespace workspace_test;

namespace {

// Shares of a picture's pixels: half transparent (alpha 32 to 223), opaque.
struct AlphaShares {
    // The two shares need not add up to 1: alpha 0 to 31 and 224 to 254 count in neither.
    double half = 0;
    double opaque = 0;
};

AlphaShares alphaShares(const QImage& picture) {
    // ARGB32 has 32 bits per pixel, which is what allows a scan line to be read as QRgb below.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    long half = 0, opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(row[x]);
            half += a >= 32 && a <= 223;
            opaque += a == 255;
        }
    }
    // The floor of 1 makes an empty picture give 0 for both shares instead of dividing by zero;
    // the product is taken in long long so that it cannot overflow int.
    const double n = std::max(1LL, static_cast<long long>(image.width()) * image.height());
    return {half / n, opaque / n};
}

// The button is found by its command property, not by a tag as the mode buttons are. The cases
// check the marks afterwards to see that the trimap is in the state they need.
void pressClear(const Session& s) {
    for (QToolButton* b : s.view()->findChildren<QToolButton*>())
        if (b->property("command").toString() == "clear") clickInWindow(b);
    s.settle();
}

// Presses the key while the action is offered; how many presses it took.
int pressWhileOffered(const Session& s, QAction* action, Qt::KeyboardModifiers modifiers) {
    // Settling after each press lets the action's enabled state catch up before it is read again.
    // The limit of 12 ends the loop even if the action stays enabled; an action not offered at all
    // gives 0.
    int presses = 0;
    for (; action->isEnabled() && presses < 12; ++presses) {
        s.key(Qt::Key_Z, modifiers);
        s.settle();
    }
    return presses;
}

struct SideCase {
    // Becomes part of the test's name, where GoogleTest takes letters and digits and wants no
    // duplicates, and also of the file names written by the test.
    const char* name;
    // From Fine-tune on the cut's trimap to a trimap without a known side.
    std::function<void(const Session&)> empty;
    bool redoable;  // the marks come back with Redo
};

// GoogleTest finds this by its name and prints the case's name in messages in place of the raw
// bytes of the struct.
void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }

class TrimapWithoutASide : public ::testing::TestWithParam<SideCase> {};

// First a good cut is established, then the case empties the trimap, and the same photo is judged
// in the result view, in the saved file and, where the marks can return, after Redo.
TEST_P(TrimapWithoutASide, ShowsAndSavesThePhotoUncutAndRedoBringsTheCutBack) {
    const SideCase& c = GetParam();
    ScriptedPanels panels;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("one side %1.png").arg(c.name)));
    const Session session{framed, framed.view->window()->windowHandle()};
    CorvaneView* view = framed.view;
    ShowImageView* result = view->showImageView();
    session.scribble(201, kOnTheDisc);
    session.scribble(202, kBeside);
    session.mode(204);
    ASSERT_EQ(framed.surface->getVelmoraMode(), 2);
    ASSERT_GT(marked(session.marks()), 0) << "Fine-tune did not take the cut's trimap";
    // This baseline shows that there was a real cut to lose; the same limits of 0.9 are used after
    // Redo, so "back" is measured in the same way.
    const SubjectPhoto::Agreement cut = framed.subject.agreement(result->showImage());
    ASSERT_GT(cut.subject, 0.9);
    ASSERT_GT(cut.ground, 0.9);

    c.empty(session);
    // The condition is never true, so this pumps events for the whole 500 ms.
    pumpUntil([] { return false; }, 500);  // the canvas draws its next frame
    view->window()->grab().save(artefactPath(QStringLiteral("one-side-%1.png").arg(c.name)));
    const QImage shown = result->showImage();
    ASSERT_EQ(shown.size(), framed.size);
    const AlphaShares inView = alphaShares(shown);
    EXPECT_LT(inView.half, 0.02) << "the result view shows a half-transparent photo";
    EXPECT_GT(inView.opaque, 0.98) << "the result view does not show the photo uncut";

    const QString target = QString::fromStdString(velmora::test::scratchDir()) + "/one side " + c.name + ".png";
    // The answer has to be queued before Save is triggered, because the scripted panel takes the
    // file name from there.
    panels.panels->answers.push_back(target);
    view->menuAction(QStringLiteral("Save..."))->trigger();
    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(target); }, 60000)) << view->lastAlertText().toStdString();
    QCoreApplication::processEvents();
    const QImage saved(target);
    ASSERT_EQ(saved.size(), framed.size);
    saved.save(artefactPath(QStringLiteral("one-side-%1-saved.png").arg(c.name)));
    const AlphaShares inFile = alphaShares(saved);
    EXPECT_LT(inFile.half, 0.02) << "the save writes a half-transparent photo";
    // The file is compared with the view and not with a fixed value, so a save that mattes the
    // photo differently from what is shown fails here.
    EXPECT_NEAR(inFile.opaque, inView.opaque, 0.01) << "the save writes other than the view shows";

    // In the cases that press Clear the marks are not expected back through Redo, so they end with
    // the save.
    if (!c.redoable) return;
    QAction* redo = view->menuAction(QStringLiteral("Redo"));
    EXPECT_GT(pressWhileOffered(session, redo, Qt::ControlModifier | Qt::ShiftModifier), 0);
    const SubjectPhoto::Agreement back = framed.subject.agreement(result->showImage());
    EXPECT_GT(back.subject, 0.9) << "Redo did not bring the cut back";
    EXPECT_GT(back.ground, 0.9) << "Redo did not bring the cut back";
}

// Each function starts in Fine-tune with the cut's trimap in place and checks for itself that the
// marks ended up as its name says.
const SideCase kCases[] = {
    {"UndoOfTheCutsTrimap",
     [](const Session& s) {
         QAction* undo = s.view()->menuAction(QStringLiteral("Undo"));
         // Exactly one press: the trimap taken over from the cut has to be a single undo step.
         EXPECT_EQ(pressWhileOffered(s, undo, Qt::ControlModifier), 1);
         EXPECT_EQ(marked(s.marks()), 0);
     },
     true},
    {"ForegroundStrokeUndone",
     [](const Session& s) {
         s.scribble(201, kAlongTheTab);
         // At least two presses, one for the stroke and one for the cut's trimap below it; undoing
         // the stroke alone would still leave marks on both sides.
         EXPECT_GE(pressWhileOffered(s, s.view()->menuAction(QStringLiteral("Undo")), Qt::ControlModifier), 2);
         EXPECT_EQ(marked(s.marks()), 0);
     },
     true},
    {"BackgroundStrokeUndone",
     [](const Session& s) {
         s.scribble(202, kIntoTheGround);
         EXPECT_GE(pressWhileOffered(s, s.view()->menuAction(QStringLiteral("Undo")), Qt::ControlModifier), 2);
         EXPECT_EQ(marked(s.marks()), 0);
     },
     true},
    // Only one side marked on the emptied trimap.
    {"BackgroundOnly",
     [](const Session& s) {
         // Clearing first leaves the background stroke as the sole source of marks, and the count
         // above 0 proves that the stroke landed.
         pressClear(s);
         s.scribble(202, kIntoTheGround);
         EXPECT_GT(marked(s.marks()), 0);
     },
     false},
    {"Clear",
     [](const Session& s) {
         pressClear(s);
         EXPECT_EQ(marked(s.marks()), 0);
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Trimaps, TrimapWithoutASide, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return std::string(info.param.name); });

}  // namespace

// The same at full size: the save of a photo larger than the working size
// follows the working result, after an undo of the cut's trimap and after
// Clear alike.
TEST(TrimapWithoutASideFullSize, TheFullSizeSaveIsThePhotoUncut) {
    ScriptedPanels panels;
    FramedSubject framed(QSize(1800, 1200));
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("one side full size.png")));
    const Session session{framed, framed.view->window()->windowHandle()};
    CorvaneView* view = framed.view;
    // The shared paths are laid out for a photo 480 wide. Here the factor is 1800 / 480 = 3.75, so
    // x = 100 becomes 375; one factor serves both axes, which requires the photo to keep its
    // proportions.
    const auto scaled = [&](const Path& path) {
        Path out;
        for (const QPointF& p : path) out.push_back(p * (framed.size.width() / 480.0));
        return out;
    };
    session.scribble(201, scaled(kOnTheDisc));
    session.scribble(202, scaled(kBeside));
    session.mode(204);
    ASSERT_GT(marked(session.marks()), 0);
    // Each call needs a name of its own: the wait ends as soon as the file exists, so one left by
    // an earlier save would end it at once. A failed ASSERT leaves just this lambda, hence the
    // ASSERT_NO_FATAL_FAILURE around the calls.
    const auto saveAndCheck = [&](const QString& name) {
        const QString target = QString::fromStdString(velmora::test::scratchDir()) + "/" + name + ".png";
        panels.panels->answers.push_back(target);
        view->menuAction(QStringLiteral("Save..."))->trigger();
        ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(target); }, 120000)) << view->lastAlertText().toStdString();
        QCoreApplication::processEvents();
        const QImage saved(target);
        // A result written at the working size would pass the alpha checks below, so the size is
        // what shows that the full-size path ran.
        ASSERT_EQ(saved.size(), framed.size) << "not the full-size save";
        const AlphaShares shares = alphaShares(saved);
        EXPECT_LT(shares.half, 0.02) << name.toStdString() << ": the save writes a half-transparent photo";
        EXPECT_GT(shares.opaque, 0.98) << name.toStdString() << ": the save does not write the photo uncut";
    };
    EXPECT_EQ(pressWhileOffered(session, view->menuAction(QStringLiteral("Undo")), Qt::ControlModifier), 1);
    ASSERT_NO_FATAL_FAILURE(saveAndCheck(QStringLiteral("one side full size undone")));
    // Redo puts the marks back, so that Clear has a filled trimap to empty and is not tried on one
    // that Undo already emptied.
    EXPECT_GT(pressWhileOffered(session, view->menuAction(QStringLiteral("Redo")), Qt::ControlModifier | Qt::ShiftModifier), 0);
    pressClear(session);
    ASSERT_NO_FATAL_FAILURE(saveAndCheck(QStringLiteral("one side full size cleared")));
}

// A trimap that knows both sides, if only a little of each, is matted as
// before, not taken for one without a side.
TEST(TrimapWithoutASideNearlyEmpty, AFewKnownPixelsOfEachSideAreMatted) {
    ScriptedPanels panels;
    FramedSubject framed;
    ASSERT_NO_FATAL_FAILURE(framed.launch(QStringLiteral("nearly empty trimap.png")));
    const Session session{framed, framed.view->window()->windowHandle()};
    session.scribble(201, kOnTheDisc);
    session.scribble(202, kBeside);
    session.mode(204);
    // Clear removes the trimap that came from the cut, so the two strokes that follow are what it
    // knows of each side.
    pressClear(session);
    session.scribble(201, kOnTheDisc);
    session.scribble(202, kBeside);
    const QImage shown = framed.view->showImageView()->showImage();
    framed.view->window()->grab().save(artefactPath("one-side-nearly-empty.png"));
    const AlphaShares shares = alphaShares(shown);
    // The tests above take a share over 0.98 as the photo uncut; staying below it shows that the
    // matting did take something away.
    EXPECT_LT(shares.opaque, 0.98) << "a trimap knowing both sides was not matted";
}
