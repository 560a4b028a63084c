#include "ui/form/error_presenter.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextEdit>

namespace zevlon {
namespace {

// The widest a message is laid out before it wraps, and the tallest it may
// be before it scrolls instead, as shares of the screen.
QSize TextLimits(const QWidget& box) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return {std::min(600, available.width() * 3 / 5), available.height() / 2};
}

// Whether the box's own label, which wraps only between words, keeps the text
// within the limits.
bool FitsInLabel(const QLabel& label, const QString& text, QSize limits) {
    const QRect wrapped =
        QFontMetrics(label.font()).boundingRect(QRect(0, 0, limits.width(), 1 << 24), Qt::TextWordWrap, text);
    return wrapped.width() <= limits.width() && wrapped.height() <= limits.height();
}

// A text too long for the label (a field holds up to 32767 characters) goes
// in a read-only view in the label's place that wraps anywhere and scrolls,
// so the box stays on the screen with its OK button.
void ShowInScrollingView(QMessageBox& box, QLabel& label, const QString& text, QSize limits) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = grid ? grid->indexOf(&label) : -1;
    if (index < 0) return;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    auto* view = new QTextEdit(&box);
    view->setObjectName("zevlon_msgbox_text");
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFocusPolicy(Qt::ClickFocus);
    view->setFrameShape(QFrame::NoFrame);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setPlainText(text);
    view->setFixedSize(limits.width(), std::min(limits.height(), QFontMetrics(view->font()).lineSpacing() * 20));
    grid->removeWidget(&label);
    label.hide();
    grid->addWidget(view, row, column, rowSpan, columnSpan);
}

}  // namespace

void MessageBoxPresenter::ShowError(const QString& caption, const QString& text) { ShowError(caption, text, {}); }

void MessageBoxPresenter::ShowError(const QString& caption, const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, parent_);
    if (!detail.isEmpty()) box.setInformativeText(detail);
    // The message quotes what the user typed: shown as typed, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
        const QSize limits = TextLimits(box);
        if (!FitsInLabel(*label, text, limits)) ShowInScrollingView(box, *label, text, limits);
    }
    box.exec();
}

}  // namespace zevlon
