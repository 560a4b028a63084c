/*
 * Keeps radio buttons in a vector and in a button group, where each button's id is its index in
 * the vector, so the group's checkedId() serves as the item index.
 */
#include "ui/form/method_selector.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace zevlon {

namespace {

constexpr int kItemIndent = 8;
constexpr int kBottomMargin = 4;

}  // namespace

MethodSelector::MethodSelector(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    for (const QString& text : items) {
        auto* item = new QRadioButton(text, this);
        // Count() is read before push_back, so the ids run 0, 1, 2 and match the indexes.
        group_->addButton(item, Count());
        items_.push_back(item);
    }
    LayOutItems();
}

int MethodSelector::ItemIndex() const { return group_->checkedId(); }

void MethodSelector::SetItemIndex(int index) {
    // An index past the last item throws std::out_of_range; any negative one clears the selection.
    if (index >= 0) {
        items_.at(index)->setChecked(true);
        return;
    }
    // An exclusive group refuses to uncheck its last checked button.
    group_->setExclusive(false);
    for (QRadioButton* item : items_) item->setChecked(false);
    group_->setExclusive(true);
}

void MethodSelector::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    LayOutItems();
}

void MethodSelector::LayOutItems() {
    // Without items the row height would be a division by zero.
    if (items_.empty()) return;
    const int top = fontMetrics().height();
    // With height 121, top 15 and two items, a row is (121 - 15 - 4) / 2 = 51; items 20 high then
    // start at 30 and 81.
    const int rowHeight = (height() - top - kBottomMargin) / Count();
    const int width = this->width() - 2 * kItemIndent;
    for (int i = 0; i < Count(); ++i) {
        QRadioButton* item = items_[i];
        const int itemHeight = item->sizeHint().height();
        item->setGeometry(kItemIndent, top + i * rowHeight + (rowHeight - itemHeight) / 2, width, itemHeight);
    }
}

}  // namespace zevlon
