#pragma once
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class QWidget;

namespace velmora {

// Open and save panels. The application uses file dialogs; tests install a
// scripted provider that answers from a queue.
class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // An empty result means the user cancelled.
    virtual QString openFile(QWidget* parent, const QString& title, const QStringList& nameFilters) = 0;
    virtual QString saveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                             const QStringList& nameFilters) = 0;

    static DialogProvider& current();
    // Takes ownership; null restores the file dialogs.
    static void install(std::unique_ptr<DialogProvider> provider);
};

class ScriptedDialogProvider : public DialogProvider {
public:
    std::deque<QString> answers;  // popped front first; empty queue cancels
    QStringList titles;           // every title asked, for assertions
    QStringList filters;          // the name filters of the last open panel

    QString openFile(QWidget*, const QString& title, const QStringList& nameFilters) override;
    QString saveFile(QWidget*, const QString& title, const QString&, const QStringList&) override;

private:
    QString next(const QString& title);
};

}  // namespace velmora
