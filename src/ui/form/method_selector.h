// A titled group of mutually exclusive choices, addressed by a zero-based
// index like the method selector of the layout.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace zevlon {

class MethodSelector : public QGroupBox {
    Q_OBJECT
public:
    MethodSelector(const QString& caption, const QStringList& items, QWidget* parent);

    // -1 when no item is selected.
    int ItemIndex() const;
    // -1 clears the selection.
    void SetItemIndex(int index);

    int Count() const { return static_cast<int>(items_.size()); }
    QRadioButton* Item(int index) const { return items_.at(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The items share the area under the caption in equal rows, one above the other.
    void LayOutItems();

    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};

}  // namespace zevlon
