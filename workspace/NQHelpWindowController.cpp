/*
 * Builds and drives the tutorial dialog from two tables, the topic names and their page counts.
 * The topic number, counted from 1, and the page index, counted from 0, make up the whole
 * position: the buttons change them and updateUIInterface redraws the picture, the page text and
 * the paging buttons from them. Topic buttons are found by their "tag" property, 100 plus the
 * topic number, so building, highlighting and click handling must agree on that offset.
 */
#include "NQHelpWindowController.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ClickThroughViews.h"
#include "ControllerWindow.h"
#include "WorkspaceResources.h"

namespace {

// Both tables are indexed by topic minus one and must stay in the same order. The names also serve
// as keys for the localized text.
const char* const kTopicNames[NQHelpWindowController::kTopicCount] = {
    "Coffee Cup", "Transparency", "Basics", "Hair", "Common Mistakes", "Tips"};
const int kTopicPages[NQHelpWindowController::kTopicCount] = {6, 5, 4, 4, 6, 2};

}  // namespace

// Topic 2 reads kTopicPages[1] and gives 5; topics 0 and 7 give 0 instead of reading outside the
// table.
int NQHelpWindowController::pageCount(int topic) {
    return topic >= 1 && topic <= kTopicCount ? kTopicPages[topic - 1] : 0;
}

void NQHelpWindowController::showTutorial(QWidget* parent) {
    auto* controller = new NQHelpWindowController();
    controller->awakeFromNib();
    // The window flags are passed on because setParent without them would reset them and embed the
    // dialog in the parent. Reparenting also hides a widget, so it comes before showing.
    if (parent) controller->window()->setParent(parent->window(), controller->window()->windowFlags());
    controller->showHelpWindow();
}

NQHelpWindowController::NQHelpWindowController() {
    m_exampleIndex = 1;
    m_imageIndex = 0;
    for (int t = 0; t < kTopicCount; ++t) m_exampleImagesCount[t] = kTopicPages[t];
}

// m_windowMain is a QPointer, so it reads null here if the dialog was already destroyed, for
// instance with its parent.
NQHelpWindowController::~NQHelpWindowController() { deleteControllerWindow(this, m_windowMain); }

void NQHelpWindowController::awakeFromNib() {
    // showTutorial builds the window and showHelpWindow asks for it again; the second call must
    // not build another.
    if (m_windowMain) return;
    m_windowMain = new QDialog();
    m_windowMain->setObjectName(QStringLiteral("helpWindow"));
    m_windowMain->setWindowTitle(QStringLiteral("%1 Tutorials").arg(workspaceBundleName()));
    m_windowMain->setStyleSheet(QStringLiteral("QDialog { background: #2b2d30; } QLabel { color: #e8e8e8; }"));
    auto* main = new QHBoxLayout(m_windowMain);

    auto* topics = new QVBoxLayout();
    for (int t = 1; t <= kTopicCount; ++t) {
        auto* button = new QPushButton(m_windowMain);
        button->setProperty("tag", 100 + t);
        button->setFixedSize(160, 40);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("border: none;"));
        button->setIconSize(QSize(160, 40));
        // The label covers the whole 160 by 40 button, so it has to let mouse events through for
        // clicked to fire.
        auto* label = new MyLabelIgnoreEvents(myLibraryLocalizedString(QString::fromLatin1(kTopicNames[t - 1])), button);
        label->setProperty("tag", 200 + t);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(0, 0, 160, 40);
        QObject::connect(button, &QPushButton::clicked, this, [this, button] { onButton(button); });
        topics->addWidget(button);
    }
    topics->addStretch(1);
    main->addLayout(topics);

    auto* right = new QVBoxLayout();
    m_imageViewCurrent = new QLabel(m_windowMain);
    m_imageViewCurrent->setFixedSize(800, 500);
    m_imageViewCurrent->setAlignment(Qt::AlignCenter);
    right->addWidget(m_imageViewCurrent);
    auto* paging = new QHBoxLayout();
    m_buttonPre = new QPushButton(QStringLiteral("< Previous"), m_windowMain);
    m_buttonNext = new QPushButton(QStringLiteral("Next >"), m_windowMain);
    m_filedPagesInfo = new QLabel(m_windowMain);
    m_filedPagesInfo->setAlignment(Qt::AlignCenter);
    QObject::connect(m_buttonPre, &QPushButton::clicked, this, [this] { preButtunClicked(); });
    QObject::connect(m_buttonNext, &QPushButton::clicked, this, [this] { nextButtonClicked(); });
    paging->addWidget(m_buttonPre);
    paging->addStretch(1);
    paging->addWidget(m_filedPagesInfo);
    paging->addStretch(1);
    paging->addWidget(m_buttonNext);
    right->addLayout(paging);
    main->addLayout(right);

    // Highlights topic 1, the constructor's starting topic. The lookup goes through the window's
    // children, so the buttons must exist by now.
    updateButtonImage(topicButton(101));
    updateUIInterface();
}

QAbstractButton* NQHelpWindowController::topicButton(int tag) const {
    if (!m_windowMain) return nullptr;
    // The paging buttons have no tag, which reads as 0, so they never match 101 to 106.
    for (QPushButton* b : m_windowMain->findChildren<QPushButton*>()) {
        if (b->property("tag").toInt() == tag) return b;
    }
    return nullptr;
}

void NQHelpWindowController::showHelpWindow() {
    awakeFromNib();
    updateUIInterface();
    openControllerWindow(this, m_windowMain);
}

void NQHelpWindowController::dismissHelpWindow() {
    if (m_windowMain) m_windowMain->done(0);
}

QString NQHelpWindowController::pageImageName() const {
    // File names use the page index from 0 while pagesInfo counts from 1: the third page of topic
    // 2 is "example-2-2.png", shown as "3 / 5".
    return QStringLiteral("example-%1-%2.png").arg(m_exampleIndex).arg(m_imageIndex);
}

QString NQHelpWindowController::pagesInfo() const {
    return QStringLiteral("%1 / %2").arg(m_imageIndex + 1).arg(pageCount(m_exampleIndex));
}

void NQHelpWindowController::updateUIInterface() {
    if (!m_windowMain) return;
    const QImage page = myLibraryImageNamed(pageImageName());
    // A missing picture clears the label, so the former page does not stay on show under the new
    // page number.
    m_imageViewCurrent->setPixmap(page.isNull() ? QPixmap() : QPixmap::fromImage(page));
    m_buttonPre->setEnabled(m_imageIndex > 0);
    m_buttonNext->setEnabled(m_imageIndex + 1 != pageCount(m_exampleIndex));
    m_filedPagesInfo->setText(pagesInfo());
}

// Goes over all topic buttons, so the former choice loses its active picture in the same pass.
// With null, every button gets the normal one.
void NQHelpWindowController::updateButtonImage(QAbstractButton* selected) {
    const QImage normal = myLibraryImageNamed(QStringLiteral("button1.png"));
    const QImage active = myLibraryImageNamed(QStringLiteral("button2.png"));
    for (int tag = 101; tag <= 100 + kTopicCount; ++tag) {
        if (QAbstractButton* b = topicButton(tag)) {
            const QImage& image = b == selected ? active : normal;
            b->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
            b->setChecked(b == selected);
        }
    }
}

void NQHelpWindowController::onButton(QAbstractButton* button) {
    if (!button) return;
    m_exampleIndex = button->property("tag").toInt() - 100;
    // Topics differ in length, so the page starts over: index 5 exists in topic 1 but not in topic
    // 6, which has two pages.
    m_imageIndex = 0;
    updateUIInterface();
    updateButtonImage(button);
}

void NQHelpWindowController::preButtunClicked() {
    m_imageIndex = std::max(0, m_imageIndex - 1);
    updateUIInterface();
}

void NQHelpWindowController::nextButtonClicked() {
    // On the last page of topic 6 this is min(2, 1), so the index stays 1. The outer max covers a
    // page count of 0, where the upper bound would be -1.
    m_imageIndex = std::max(0, std::min(m_imageIndex + 1, pageCount(m_exampleIndex) - 1));
    updateUIInterface();
}
