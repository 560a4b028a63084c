/*
 * Builds one row of controls per parameter and keeps each slider and its form field in step. A
 * moved slider goes through Moved, which writes the field and asks the explorer for a run; a
 * change of the field or of a range end goes through Follow, which only sets the slider. Both read
 * the range afresh from its two fields through ReadRange. Two guards keep the directions from
 * feeding each other: writing_ while a slider writes its field, and blocked signals while a field
 * sets its slider.
 */
#include "ui/explore/explore_window.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include "numeric/math_errors.h"
#include "numeric/number_text.h"
#include "ui/explore/exploration.h"
#include "ui/explore/field_wheel.h"
#include "ui/form/form_fields.h"
#include "ui/form/main_window.h"
#include "ui/run/dialog_placement.h"

namespace zevlon {

namespace {

// Grid columns from left to right; the captions in row 0 and the rows made by AddRow share them.
enum Column { kSymbol, kLow, kSlider, kHigh };

}  // namespace

ExploreWindow::ExploreWindow(MainWindow& form) : QWidget(&form, Qt::Tool), form_(form) {
    setObjectName(QStringLiteral("ExploreWindow"));
    setWindowTitle(QStringLiteral("Исследование"));
    setAccessibleName(QStringLiteral("Исследование"));
    setAccessibleDescription(QStringLiteral("ползунки параметров; границы каждого в полях «от» и «до»"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("от"), this), 0, kLow, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("до"), this), 0, kHigh, Qt::AlignHCenter);
    layout->setColumnStretch(kSlider, 1);
    // Each key has to be one that FindInputField knows, since AddRow dereferences the field it
    // finds. The pair is only the starting range; the user can change both ends.
    AddRow("drag", QStringLiteral("k"), QStringLiteral("Сопротивление k"), {0, 1});
    AddRow("density", QStringLiteral("ρ"), QStringLiteral("Относительная плотность ρ"), {0, 5});
    AddRow("z0", QStringLiteral("z(0)"), QStringLiteral("Начальное положение z(0)"), {-10, 10});
    AddRow("v0", QStringLiteral("v(0)"), QStringLiteral("Начальная скорость v(0)"), {-10, 10});
    AddRow("scale-height", QStringLiteral("h"), QStringLiteral("Масштаб высоты h"), {0.5, 10});
    AddRow("duration", QStringLiteral("T"), QStringLiteral("Время моделирования T"), {1, 100});
    // Escape closes it from wherever the focus is in it, as the other tool windows.
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
}

void ExploreWindow::AddRow(std::string_view optionKey, const QString& symbol, const QString& name, SliderRange range) {
    const std::string& separator = form_.DecimalSeparator();
    auto* layout = static_cast<QGridLayout*>(this->layout());
    const int line = layout->rowCount();
    auto* caption = new QLabel(symbol, this);
    auto* low = new QLineEdit(QString::fromStdString(FloatToText(range.Low, separator)), this);
    auto* slider = new QSlider(Qt::Horizontal, this);
    auto* high = new QLineEdit(QString::fromStdString(FloatToText(range.High, separator)), this);
    slider->setRange(0, kSliderPositions);
    // A page step moves the slider by a twentieth of its track.
    slider->setPageStep(kSliderPositions / 20);
    slider->setMinimumWidth(240);
    slider->setAccessibleName(name);
    caption->setBuddy(slider);
    low->setAccessibleName(name + QStringLiteral(", от"));
    high->setAccessibleName(name + QStringLiteral(", до"));
    for (QLineEdit* end : {low, high}) end->setMaximumWidth(90);
    layout->addWidget(caption, line, kSymbol);
    layout->addWidget(low, line, kLow);
    layout->addWidget(slider, line, kSlider);
    layout->addWidget(high, line, kHigh);

    rows_.push_back({FindInputField(optionKey), low, slider, high});
    // The handlers below capture this copy. A reference into rows_ would dangle once a later
    // push_back moves the vector's storage; the widgets the copy points to stay where they are.
    const Row row = rows_.back();
    connect(slider, &QSlider::valueChanged, this, [this, row](int position) { Moved(row, position); });
    for (QLineEdit* end : {low, high}) connect(end, &QLineEdit::textChanged, this, [this, row] { Follow(row); });
    // Typing and the wheel both arrive here. During the slider's own move the field is skipped, or
    // the slider would be set again from the text it has just written while still under the hand.
    connect(&FieldIn(form_, *row.Field), &QLineEdit::textChanged, this, [this, row] {
        if (!writing_) Follow(row);
    });
    // Sets the starting position from the form's field without asking for a run, because Follow
    // blocks the slider's signals.
    Follow(row);
}

// Gives the range, or nothing when an end does not read or the ends are not in order. The reason
// goes to the tool tips of both range fields.
std::optional<SliderRange> ExploreWindow::ReadRange(const Row& row) {
    const std::string& separator = form_.DecimalSeparator();
    QString problem;
    std::optional<SliderRange> range;
    try {
        // Braces evaluate from left to right, so when neither end reads the message is about «от».
        range = SliderRange{TextToFloat(row.Low->text().toStdString(), separator),
                            TextToFloat(row.High->text().toStdString(), separator)};
        // The position of the low end is asked for only to test the range: no position means that
        // the ends are equal or reversed, as 5 and 5 or 5 and 0.
        if (!SliderPosition(*range, range->Low)) {
            problem = QStringLiteral("«от» должно быть меньше «до»");
            range.reset();
        }
    } catch (const Error& error) {
        // Said on the range's fields; the form's own fields are not touched.
        problem = QString::fromStdString(MessageWithPeriod(error.what()));
    }
    // Set on success too: the empty text then removes the message of an earlier bad range.
    row.Low->setToolTip(problem);
    row.High->setToolTip(problem);
    return range;
}

void ExploreWindow::Follow(const Row& row) {
    const std::optional<SliderRange> range = ReadRange(row);
    row.Slider->setEnabled(range.has_value());
    if (!range) return;
    double value = 0;
    try {
        value = TextToFloat(FieldIn(form_, *row.Field).text().toStdString(), form_.DecimalSeparator());
    } catch (const Error&) {
        return;  // the slider stays where it was; START says what is wrong with the field
    }
    // Without the blocker setValue would call Moved, which would overwrite the text the user is
    // typing with the slider's rounded value and start a run.
    const QSignalBlocker quiet(row.Slider);
    // The dereference relies on SliderPosition refusing only a bad range, which ReadRange has
    // ruled out, and not a value.
    row.Slider->setValue(*SliderPosition(*range, value));
}

void ExploreWindow::Moved(const Row& row, int position) {
    const std::optional<SliderRange> range = ReadRange(row);
    if (!range) return;
    QLineEdit& field = FieldIn(form_, *row.Field);
    // textChanged is delivered inside TypeIntoField, so the flag has to be up before the call and
    // can come down right after it.
    writing_ = true;
    TypeIntoField(field, QString::fromStdString(FloatToText(SliderValue(*range, position), form_.DecimalSeparator())));
    writing_ = false;
    // Asked for after the field is written, because the run reads its inputs from the form's
    // fields. The slider is named as the origin, so a failure's tool tip appears under it.
    form_.Explorer().Request(*row.Slider);
}

void ExploreWindow::ShowBeside() {
    // Brings every slider up to its field before the window comes to the front.
    for (const Row& row : rows_) Follow(row);
    // Placed only when hidden: a window already open stays where the user has put it.
    if (!isVisible()) MoveBeside(*this, sizeHint(), form_, form_.FieldsOnScreen());
    show();
    raise();
    activateWindow();
}

}  // namespace zevlon
