/*
 * Asks for file names and shows messages through Qt's modal dialogs, and joins the two with a
 * whole-file save in SaveTextAs. An empty name stands for a cancel throughout, and nothing is
 * written then.
 */
#include "ui/files/save_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/files/fitted_file_dialog.h"
#include "ui/files/saved_file.h"

namespace zevlon {

QString DialogSavePrompts::AskSaveFileName(QWidget* parent, const QString& caption, const QString& defaultName,
                                           const QString& filter) {
    const QString folder = lastFolder_.isEmpty() ? QDir::currentPath() : lastFolder_;
    // The default name is joined to the folder, so the dialog opens there with the name filled in.
    QFileDialog dialog(parent, caption, QDir(folder).filePath(defaultName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString chosen = AskWithFittedDialog(dialog);
    // A cancel keeps the earlier folder; a chosen one is remembered even if the save then fails.
    if (!chosen.isEmpty()) lastFolder_ = QFileInfo(chosen).absolutePath();
    return chosen;
}

void DialogSavePrompts::ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, parent);
    // File names and system messages are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void SaveTextAs(SavePrompts& prompts, QWidget* parent, const QString& caption, const QString& defaultName,
                const QString& filter, const std::function<QByteArray()>& content) {
    const QString name = prompts.AskSaveFileName(parent, caption, defaultName, filter);
    if (name.isEmpty()) return;
    try {
        // The content is made after the name is chosen and before the file is opened.
        SaveWholeFile(name, content());
    } catch (const ESaveFailed& failure) {
        prompts.ShowMessage(parent, QMessageBox::Critical, QString::fromStdString(failure.what()));
    }
}

}  // namespace zevlon
