// The window "Проходы": the passes of the last START, one row a pass, filled
// live as each pass is decided. It is not modal and outlives the STARTs; the
// whole table copies as tab-separated text for a spreadsheet or a script.
// A tool window of the main window, so the main window never hides it; its
// view follows the newest row unless the user has scrolled away, and it is
// as wide as its columns need, up to the screen.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "simulation/pass_table.h"
#include "study/fooled_estimate.h"
#include "study/study_rows.h"

class QAction;
class QLabel;
class QMenu;
class QTableWidget;

namespace zevlon {

// The cells of a row as the window shows them: the step by the field rule,
// z(T) and the extrapolation shortest (they are compared digit by digit),
// the estimate to 3 significant digits, its ratio and the order to 4, with
// `separator` and the window's exponents.
// (The copied table is study::TabSeparatedPassTable's.)
QStringList PassRowCells(const PassTableRow& row, std::string_view separator);
QStringList PassTableHeaders();

class PassTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit PassTableWindow(QWidget* parent = nullptr);

    // A START has read its fields: the table starts again, empty.
    void Begin(const RunSettings& settings, std::string_view separator);
    void AddPass(const PassReport& report);
    // How the START ended: the accepted row is marked, or a last row says
    // why there is none.
    void MarkAccepted(std::int32_t stepCount);
    void EndWithMessage(const QString& message);
    // The reference solution's z(T) for this START, once it is there: the
    // true error columns fill, now and for every pass to come.
    void SetReference(double referenceZ, std::int64_t seriesSteps);
    void SetReferenceUnavailable(const QString& reason);

    // Shows the table: the first time beside `window` (or below it, never
    // over `fields`, both in screen coordinates), afterwards where it was.
    void ShowBeside(const QWidget& window, const QRect& fields);

    // The header line and every row, tab-separated, numbers with ".".
    QString TabSeparatedText() const;
    void CopyToClipboard() const;
    QTableWidget& Table() const { return *table_; }
    // Appends an item to the table's context menu (a right click or the menu
    // key). The menu shows the item's shortcut, but the key itself is left
    // to whoever already handles it (the table's copy, the form's commands,
    // which work in this tool window): two shortcuts on one key would make
    // it ambiguous, and neither would work. The item runs through
    // RunWhenChosen (popup_menu.h), as every menu's do.
    void AddMenuItem(QAction* item);
    QMenu& Menu() const { return *menu_; }  // for tests
    // What the table holds, for the report: the passes of the last START, the
    // accepted N, the reference's z(T) and how a run without one ended.
    std::span<const PassTableRow> Passes() const { return passes_.Rows(); }
    std::optional<std::int32_t> Accepted() const { return accepted_; }
    std::optional<double> ReferenceZ() const { return referenceZ_; }
    QString EndMessage() const { return endMessage_; }
    // The line above the table: the reference z(T), or why there is none.
    QString ReferenceCaption() const;
    // The line under it where the accepted pass's true error is above the
    // tolerance (study/fooled_estimate.h); empty otherwise.
    QString FooledWarning() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void AppendRow(const PassTableRow& row);
    // The width the columns need, frame included, with room for numbers
    // before any row has them.
    int WidthForColumns() const;
    void FitWidthToColumns();
    bool FollowingNewest() const;
    void SizeColumnsToContents(bool sized);
    void ShowStudyColumns();
    void ShowFooledWarning(std::span<const study::StudyRow> study);

    QLabel* caption_;
    QTableWidget* table_;
    QLabel* warning_;
    QMenu* menu_;
    PassTable passes_;
    double tolerance_ = 0;
    std::optional<double> referenceZ_;
    std::string referenceLine_;
    std::string separator_ = ".";
    std::optional<std::int32_t> accepted_;
    QString endMessage_;
    bool followNewest_ = true;
    std::optional<QRect> placed_;  // the frame's position and the inside's size, where the user last left it
};

}  // namespace zevlon
