// «Исследование»: a slider for each of k, ρ, z(0), v(0), h and T over a
// range the user sets in the fields beside it. Moving a slider writes its
// value into the form's field as if typed and re-runs as the wheel does;
// typing in a form field (or turning the wheel there) moves its slider.
#pragma once

#include <QWidget>
#include <vector>

#include "inputs/slider_scale.h"

class QLineEdit;
class QSlider;

namespace zevlon {

class MainWindow;
struct FormField;

class ExploreWindow : public QWidget {
    Q_OBJECT
public:
    explicit ExploreWindow(MainWindow& form);

    // Beside the form where the screen has room, within the screen.
    void ShowBeside();

    struct Row {
        const FormField* Field;
        QLineEdit* Low;
        QSlider* Slider;
        QLineEdit* High;
    };
    const std::vector<Row>& Rows() const { return rows_; }

private:
    void AddRow(std::string_view optionKey, const QString& symbol, const QString& name, SliderRange range);
    void Moved(const Row& row, int position);
    // The slider at the form field's value; disabled when its range does not read.
    void Follow(const Row& row);
    std::optional<SliderRange> ReadRange(const Row& row);

    MainWindow& form_;
    std::vector<Row> rows_;
    bool writing_ = false;  // the form field changes by the slider's own move
};

}  // namespace zevlon
