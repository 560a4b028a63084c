// Where the window's save commands ask for a file name and tell the user how a
// save went. The window uses Qt's file dialog and message boxes; tests put a
// script in their place so that no modal dialog stands in their way.
#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

namespace zevlon {

class SavePrompts {
public:
    virtual ~SavePrompts() = default;
    // The chosen file name, or an empty string when the user cancels.
    virtual QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& defaultName,
                                    const QString& filter) = 0;
    virtual void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) = 0;
};

// QFileDialog starting in the folder of the last file saved (for the life of
// the program; the current folder at first), and plain-text message boxes
// with the application's title as caption.
class DialogSavePrompts : public SavePrompts {
public:
    QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& defaultName,
                            const QString& filter) override;
    void ShowMessage(QWidget* parent, QMessageBox::Icon icon, const QString& text) override;

private:
    QString lastFolder_;
};

// Asks for a file name and saves `content()` there whole, or says why not;
// nothing when the user cancels.
void SaveTextAs(SavePrompts& prompts, QWidget* parent, const QString& caption, const QString& defaultName,
                const QString& filter, const std::function<QByteArray()>& content);

}  // namespace zevlon
