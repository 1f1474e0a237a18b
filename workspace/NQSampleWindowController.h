#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QDialog;
class QLabel;
class QPushButton;

// The welcome window with the sample photos: picking one closes the window
// and posts "OpenSampelProject" with the sample's path (empty when the
// sample is missing); the check box keeps the window from opening at
// start-up (the user default hideSampleWindow). Modal; the controller goes
// with its window when it closes.
class NQSampleWindowController : public QObject {
public:
    NQSampleWindowController();
    ~NQSampleWindowController() override;

    void awakeFromNib();
    // Shows the window modally and returns at once.
    void showHelpWindow();
    void dismissHelpWindow();
    void onButton(QAbstractButton* button);
    void onHideBtn();

    // The resource path of sample n ("sample<n>.jpg"); empty when missing.
    static QString samplePath(int n);

    // State, for tests.
    QDialog* window() const { return m_windowMain; }
    QAbstractButton* sampleButton(int n) const;
    QPushButton* hideButton() const { return m_btnShowWindow; }
    QString hideButtonImage() const { return m_hideImage; }
    QString welcomeText() const;

private:
    void setHideImage(const QString& name);

    QPointer<QDialog> m_windowMain;
    QLabel* m_LabelWelcom = nullptr;
    QLabel* m_LabelInfo = nullptr;
    QLabel* m_LabelSample1 = nullptr;
    QLabel* m_LabelSample2 = nullptr;
    QLabel* m_LabelShowWindow = nullptr;
    QPushButton* m_btnShowWindow = nullptr;
    QString m_hideImage;
};
