/*
 * Routes requests for a file path to one replaceable provider, which is created as Qt's file
 * dialogs when none is set. The scripted provider instead takes its answers from a queue and
 * records what was asked.
 */
#include "DialogProvider.h"

#include <QFileDialog>

namespace velmora {
namespace {

class FileDialogProvider : public DialogProvider {
public:
    QString openFile(QWidget* parent, const QString& title, const QStringList& nameFilters) override {
        // Qt expects several filters in one string, separated by ";;".
        return QFileDialog::getOpenFileName(parent, title, QString(), nameFilters.join(";;"));
    }
    QString saveFile(QWidget* parent, const QString& title, const QString& suggestedName,
                     const QStringList& nameFilters) override {
        return QFileDialog::getSaveFileName(parent, title, suggestedName, nameFilters.join(";;"));
    }
};

std::unique_ptr<DialogProvider>& slot() {
    static std::unique_ptr<DialogProvider> provider;
    return provider;
}

}  // namespace

DialogProvider& DialogProvider::current() {
    auto& provider = slot();
    // Also runs after install(nullptr), which is how null brings the file dialogs back.
    if (!provider) provider = std::make_unique<FileDialogProvider>();
    return *provider;
}

// Destroys the previous provider, so a reference obtained from current() must not be kept across
// this call.
void DialogProvider::install(std::unique_ptr<DialogProvider> provider) { slot() = std::move(provider); }

QString ScriptedDialogProvider::next(const QString& title) {
    // Recorded before the queue is checked, so cancelled requests are listed too.
    titles << title;
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogProvider::openFile(QWidget*, const QString& title, const QStringList& nameFilters) {
    filters = nameFilters;
    return next(title);
}

QString ScriptedDialogProvider::saveFile(QWidget*, const QString& title, const QString&, const QStringList&) {
    return next(title);
}

}  // namespace velmora
