// Where a failed command's message goes. The window shows a modal box; tests
// put a recorder in its place to read the text without a modal loop.
#pragma once

#include <QString>

class QWidget;

namespace zevlon {

class ErrorPresenter {
public:
    virtual ~ErrorPresenter() = default;
    virtual void ShowError(const QString& caption, const QString& text) = 0;
    // A failure with more to say under its message (which field caused it):
    // a presenter that has no place for it shows the message alone.
    virtual void ShowError(const QString& caption, const QString& text, const QString& detail) {
        (void)detail;
        ShowError(caption, text);
    }
};

// The platform-style error box: the text, an OK button and the stop icon.
class MessageBoxPresenter : public ErrorPresenter {
public:
    explicit MessageBoxPresenter(QWidget* parent) : parent_(parent) {}
    void ShowError(const QString& caption, const QString& text) override;
    void ShowError(const QString& caption, const QString& text, const QString& detail) override;

private:
    QWidget* parent_;
};

}  // namespace zevlon
