#include "ui/form/whole_text_field.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace zevlon {
namespace {

// Below this many pixels a digit no longer reads; a text that long (the
// user typing into the field) scrolls as any field's does.
constexpr int kSmallestPixelSize = 6;

// The width the field gives its text: its contents less the frame and the
// line edit's own margin on each side.
int TextRoom(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    // QLineEdit keeps two pixels free on each side of its text, and one for the cursor.
    return contents.width() - margins.left() - margins.right() - 5;
}

int PixelSizeOf(const QFont& font) {
    if (font.pixelSize() > 0) return font.pixelSize();
    return QFontMetrics(font).height();
}

void FitFont(QLineEdit& field, const QFont& full) {
    QFont font = full;
    const int room = TextRoom(field);
    for (int size = PixelSizeOf(full); size >= kSmallestPixelSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(field.text()) <= room) break;
    }
    if (font != field.font()) field.setFont(font);
    // setText leaves the view at the text's end; a text longer than even the
    // smallest size reads from its start.
    if (!field.hasFocus()) field.setCursorPosition(0);
}

}  // namespace

void KeepTextWhole(QLineEdit& field) {
    const QFont full = field.font();
    QObject::connect(&field, &QLineEdit::textChanged, &field, [&field, full] { FitFont(field, full); });
    FitFont(field, full);
}

}  // namespace zevlon
