/*
 * Builds the form and ties its parts together. The constructor makes the controls first, then the
 * helpers that look them up or take the window by reference, so the order of its calls matters.
 * Button and menu handlers both go through commands_, whose failure context names the field that
 * could not be read, if there is one. The regional separators are kept in separators_, passed to
 * both charts and used again in the failure's text. Resizing moves only the charts, and closing
 * ends a run before the window is deleted.
 */
#include "ui/form/main_window.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

#include "chart/chart_widget.h"
#include "ui/app/fonts.h"
#include "ui/charts/curve_family_commands.h"
#include "ui/charts/moment_marker.h"
#include "ui/charts/plane_aids.h"
#include "ui/charts/playback_window.h"
#include "ui/files/result_commands.h"
#include "ui/files/scenario_commands.h"
#include "ui/form/accessible_names.h"
#include "ui/form/command_registry.h"
#include "ui/form/field_failure.h"
#include "ui/form/field_tooltips.h"
#include "ui/form/form_fields.h"
#include "ui/form/help_window.h"
#include "ui/form/keyboard_focus.h"
#include "ui/form/method_selector.h"
#include "ui/form/whole_text_field.h"
#include "ui/form/window_geometry.h"
#include "ui/run/run_progress_dialog.h"

namespace zevlon {

namespace {

// The outer size of the layout is 857 x 610 with a sizeable frame; the client
// area that frame leaves (kLayoutClientSize) holds every control.
constexpr QPoint kScreenPosition(235, 110);

const QColor kMoneyGreen(192, 220, 192);
const QColor kWindowText(Qt::black);
const QColor kWhite(Qt::white);
const QColor kBlue(0, 0, 255);

constexpr int kWindowFontHeight = 11;
constexpr int kButtonFontHeight = 16;

// Captions size themselves to their text, as they did in the face the layout
// was drawn with; the substitute face may be a pixel or two wider.
QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    // Measured in the font inherited from the window: a caption laid out 50 pixels wide whose text
    // takes 53 becomes 53 wide.
    const int textWidth = label->fontMetrics().horizontalAdvance(text);
    label->setGeometry(geometry.x(), geometry.y(), std::max(geometry.width(), textWidth), geometry.height());
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const QRect& geometry, const QColor& textColour) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    // An explicit font, as the button would otherwise inherit the window's smaller one.
    button->setFont(LayoutFont(kWindowFace, kButtonFontHeight, true));
    QPalette palette = button->palette();
    // Active and inactive only: a disabled button (START during a run) keeps
    // the style's grey, so the state shows.
    palette.setColor(QPalette::Active, QPalette::ButtonText, textColour);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, textColour);
    button->setPalette(palette);
    return button;
}

void SetUpChart(ChartWidget& chart, const QString& title, int titleHeight) {
    chart.SetTitle(title);
    chart.setToolTip(QStringLiteral("Перетащите — увеличить, правая кнопка — меню\nF1 — справка"));
    chart.SetTitleFont(LayoutFont(kChartTitleFace, titleHeight, true));
    chart.SetTitleColor(kBlue);
}

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent), commands_(std::make_unique<MessageBoxPresenter>(this)) {
    InstallAccessibleRoles();
    // The window must therefore be created with new; one on the stack would be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ЗЕВЛОН"));
    // Set before any child is made: the captions inherit this font, and MakeLabel measures their
    // text in it.
    setFont(LayoutFont(kWindowFace, kWindowFontHeight));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kMoneyGreen);
    palette.setColor(QPalette::WindowText, kWindowText);
    setPalette(palette);
    setAutoFillBackground(true);
    // The window is still hidden, so Qt holds the resize event back until it is shown. By then the
    // charts that resizeEvent dereferences exist.
    resize(kLayoutClientSize);
    setMinimumSize(kLayoutClientSize);
    move(kScreenPosition);

    CreateInputs();
    CreateButtons();
    CreateCharts();
    // Needs the fields, the buttons, the selector and the charts, so it follows all three Create
    // calls.
    SetTabOrder();
    ConnectCommands();
    PointFailuresAtFields();
    // Passes the separators on to Chart1 and Chart2, so it cannot come before CreateCharts.
    ReadRegionalSettings();
    SetFieldTooltips(*this);
    DescribeCharts(*this);
    // Looks up the push buttons once, as it is constructed, so they must exist by now; one added
    // later would not react to Enter. The window owns it as its QObject parent, hence no pointer
    // is kept.
    new KeyboardFocus(*this);
    progress_ = new RunProgressDialog(
        *this, run_, [this] { run_.Cancel(); }, [this] { return AreasToKeepInSight(); });
    // Commands from the menu and the shortcuts run through the same dispatcher as the buttons.
    registry_ = new CommandRegistry(*this, [this](const std::function<void()>& command) { commands_.Run(command); });
    // Finds the line edits that exist at this point, which includes the ones made by CreateInputs.
    for (QLineEdit* field : findChildren<QLineEdit*>()) registry_->TakeShortcutsFrom(*field);
    results_ = new ResultCommands(*this);
    scenarios_ = new ScenarioCommands(*this);
    // Needs the registry, and listens to it from here on, so commands added further down still
    // reach the help text.
    help_ = new HelpWindow(*registry_, this);
    CreateExploration();
    registry_->Add(
        {.Text = QStringLiteral("Справка"), .Shortcut = QKeySequence(Qt::Key_F1), .Run = [this] { ShowHelp(); }});
    // Before the aids, which mark its moment again as they set the quantity.
    marker_ = new MomentMarker(*this);
    family_ = new FamilyCommands(*this);
    aids_ = new PlaneAids(*this);
    player_ = new PlaybackWindow(*this);
    CreateDetailReplays();
}

void MainWindow::ShowHelp() { help_->ShowAndRaise(FieldsOnScreen()); }

// Each row of the form table holds two pointers to members of MainWindow, and the loop stores the
// new caption and field through them. Edit9 and the other fields are valid only after it.
void MainWindow::CreateInputs() {
    for (const FormField& row : FormFields()) {
        QLabel* caption = MakeLabel(this, row.CaptionText.toString(), row.CaptionGeometry);
        caption->setObjectName(row.CaptionName.toString());
        QLineEdit* field = MakeEdit(this, row.DefaultText.toString(), row.FieldGeometry);
        field->setObjectName(row.FieldName.toString());
        // Qt names a field for a screen reader by the label whose buddy it
        // is: the caption names its field.
        caption->setBuddy(field);
        this->*row.Caption = caption;
        this->*row.Field = field;
    }
    QPalette outputPalette = Edit9->palette();
    outputPalette.setColor(QPalette::Base, kWhite);
    Edit9->setPalette(outputPalette);
    KeepTextWhole(*Edit9);

    RadioGroup1 =
        new MethodSelector(QStringLiteral("Выберите метод"),
                           {QStringLiteral("Метод Эйлера"), QStringLiteral("Метод Рунге-Кутта 4-го порядка")}, this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(144, 24, 225, 121);
    // Item 0, Euler's method, is the choice at start.
    RadioGroup1->SetItemIndex(0);
}

void MainWindow::CreateButtons() {
    Button3 = MakeButton(this, QStringLiteral("NEW"), {184, 192, 75, 25}, Qt::black);
    Button2 = MakeButton(this, QStringLiteral("START"), {184, 232, 75, 25}, kWindowText);
    Button1 = MakeButton(this, QStringLiteral("EXIT"), {184, 272, 75, 25}, kWindowText);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1->setObjectName(QStringLiteral("Button1"));
}

void MainWindow::CreateCharts() {
    // The same function places the charts in resizeEvent, so the opening layout and a later resize
    // back to this size agree.
    const ChartPlaces places = ChartPlacesFor(kLayoutClientSize);
    Chart1 = new ChartWidget(Thinning::TimeSeries, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(places.Time);
    SetUpChart(*Chart1, QStringLiteral("X(t)"), 15);
    Chart1->SetGradient(ChartWidget::GradientStyle::Rings, QColor(0, 174, 0), QColor(0, 255, 0));
    Series1 = &Chart1->Series();

    Chart2 = new ChartWidget(Thinning::Path, this);
    Chart2->setObjectName(QStringLiteral("Chart2"));
    Chart2->setGeometry(places.Phase);
    SetUpChart(*Chart2, QStringLiteral("ФАЗОВЫЙ ПОРТРЕТ"), 16);
    Chart2->SetAxisNames(QStringLiteral("z"), QStringLiteral("v"));
    Chart2->SetGradient(ChartWidget::GradientStyle::DiagonalBands, kWhite, QColor(244, 57, 57));
    Series2 = &Chart2->Series();
}

// The layout's tab order: EXIT first, so it has the focus at start.
void MainWindow::SetTabOrder() {
    // Item throws std::out_of_range for an index the selector lacks, so this list relies on its
    // two choices.
    QWidget* const order[] = {Button1,
                              Edit1,
                              Edit2,
                              Edit3,
                              Edit4,
                              Button2,
                              Edit6,
                              Edit7,
                              Edit8,
                              Chart1,
                              Chart2,
                              Edit9,
                              Button3,
                              RadioGroup1->Item(0),
                              RadioGroup1->Item(1)};
    // Qt builds the chain from neighbouring pairs, given in order: the 15 controls make 14 calls,
    // Button1 to Edit1, then Edit1 to Edit2 and so on.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    Button1->setFocus();
}

void MainWindow::ConnectCommands() {
    commands_.Connect(*Button1, [this] { Button1Click(); });
    commands_.Connect(*Button2, [this] { Button2Click(); });
    commands_.Connect(*Button3, [this] { Button3Click(); });
}

void MainWindow::PointFailuresAtFields() {
    commands_.SetContextSource([this]() -> std::optional<CommandDispatcher::FailureContext> {
        // Taking the field also clears it, so a later failure that has nothing to do with a field
        // is not blamed on this one.
        const FormField* row = std::exchange(unreadField_, nullptr);
        if (!row) return std::nullopt;
        // A guarded pointer, since AfterBox runs later, when the window and its field may already
        // be gone.
        QPointer<QLineEdit> field = &FieldIn(*this, *row);
        return CommandDispatcher::FailureContext{.Detail = FieldFailureDetail(*row, field->text(), DecimalSeparator()),
                                                 .AfterBox = [field] {
                                                     if (field) PointAtFailedField(*field);
                                                 }};
    });
}

// Reads from the new source at once, so the source must be callable and must return a decimal
// separator that is not empty.
void MainWindow::SetRegionalSettingsSource(std::function<RegionalSeparators()> source) {
    separatorSource_ = std::move(source);
    ReadRegionalSettings();
}

void MainWindow::ReadRegionalSettings() {
    separators_ = separatorSource_();
    // The charts take a single character, so only the first one of the decimal separator reaches
    // them; an empty string has no front() to take. DecimalSeparator() still returns the whole
    // string.
    const QChar decimal = QString::fromStdString(separators_.Decimal).front();
    Chart1->SetNumberSeparators(decimal, separators_.Group);
    Chart2->SetNumberSeparators(decimal, separators_.Group);
}

// The run is cancelled and waited for before the base class handles the event, because an accepted
// close deletes the window, and run_ and the charts with it.
void MainWindow::closeEvent(QCloseEvent* event) {
    progress_->End();
    run_.CancelAndWait();
    ClearDetailSources();
    QWidget::closeEvent(event);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    // The fields, the buttons and the selector keep the positions they were created with; only the
    // charts follow the window's size.
    const ChartPlaces places = ChartPlacesFor(size());
    Chart1->setGeometry(places.Time);
    Chart2->setGeometry(places.Phase);
    QWidget::resizeEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
    // An accepted event is not passed on to a parent widget, so one click opens one menu.
    event->accept();
    registry_->Popup(event->globalPos());
}

// The charts and the fields down to the step: what a progress dialog
// should leave in sight.
std::vector<QRect> MainWindow::AreasToKeepInSight() const {
    // pos() is relative to the widget's parent, so this mapping holds only for direct children of
    // the window.
    const auto onScreen = [this](const QWidget& w) { return QRect(mapToGlobal(w.pos()), w.size()); };
    return {onScreen(*Chart1), onScreen(*Chart2), FieldsOnScreen()};
}

QRect MainWindow::FieldsOnScreen() const {
    // Reaches from the client area's top left corner to the selector's right edge and the bottom
    // of Edit9. QRect::right() is x + width - 1, hence the + 1: the selector at x 144, 225 wide,
    // has right() 368 and gives a width of 369.
    return {mapToGlobal(QPoint(0, 0)), QSize(RadioGroup1->geometry().right() + 1, Edit9->geometry().bottom() + 1)};
}

void MainWindow::changeEvent(QEvent* event) {
    // Setting the font and palette in the constructor also sends change events, before the charts
    // exist; only a locale change may go on to touch them.
    if (event->type() == QEvent::LocaleChange) ReadRegionalSettings();
    QWidget::changeEvent(event);
}

}  // namespace zevlon
