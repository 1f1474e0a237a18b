#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The tutorial window: six topics of illustrated pages ("example-t-p"),
// paged with previous and next. The window is modal; the controller goes
// with its window when it closes.
class NQHelpWindowController : public QObject {
public:
    NQHelpWindowController();
    ~NQHelpWindowController() override;

    // Opens the tutorial over the parent's window (the Help button, the
    // Help menu); the controller goes with its window.
    static void showTutorial(QWidget* parent);

    static constexpr int kTopicCount = 6;
    // Pages of topic t (1 to 6); 0 for other topics.
    static int pageCount(int topic);

    // Builds the window (the nib's part).
    void awakeFromNib();
    // Shows the window modally and returns at once; the controller deletes
    // itself when the window closes.
    void showHelpWindow();
    void dismissHelpWindow();

    void updateUIInterface();
    void updateButtonImage(QAbstractButton* button);
    void onButton(QAbstractButton* button);
    void preButtunClicked();
    void nextButtonClicked();

    // State, for tests.
    QDialog* window() const { return m_windowMain; }
    int topic() const { return m_exampleIndex; }
    int page() const { return m_imageIndex; }
    QString pagesInfo() const;
    QString pageImageName() const;
    QPushButton* previousButton() const { return m_buttonPre; }
    QPushButton* nextButton() const { return m_buttonNext; }
    QAbstractButton* topicButton(int tag) const;

private:
    QPointer<QDialog> m_windowMain;
    QPushButton* m_buttonPre = nullptr;
    QPushButton* m_buttonNext = nullptr;
    QLabel* m_imageViewCurrent = nullptr;
    QLabel* m_filedPagesInfo = nullptr;
    int m_exampleImagesCount[10] = {};
    int m_exampleIndex = 1;
    int m_imageIndex = 0;
};
