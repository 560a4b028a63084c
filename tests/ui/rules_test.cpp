// The small rules of the window: its title, the separators it takes from
// the regional settings, where its charts go at any size, where the progress
// dialog goes and what it says of the whole START, and that the form's
// fields take the batch tool's numbers under the batch tool's own names.
#include <gtest/gtest.h>

#include <QLocale>
#include <array>

#include "cli/options.h"
#include "simulation/run.h"
#include "ui/app/app_title.h"
#include "ui/files/recent_scenarios.h"
#include "ui/form/decimal_separator.h"
#include "ui/form/field_failure.h"
#include "ui/form/form_fields.h"
#include "ui/form/window_geometry.h"
#include "ui/run/dialog_placement.h"
#include "ui/run/run_estimate.h"

namespace zevlon {
namespace {

TEST(ApplicationTitle, FileNameUpToTheFirstDotWithTheRestLowerCase) {
    EXPECT_EQ(ApplicationTitle("/usr/bin/zevlon"), "zevlon");
    EXPECT_EQ(ApplicationTitle("/opt/ZEVLON.Bin.old"), "Zevlon");
    EXPECT_EQ(ApplicationTitle("zEVLON"), "zevlon");
    EXPECT_EQ(ApplicationTitle("/dir.with.dots/Z"), "Z");
    EXPECT_EQ(ApplicationTitle("/x/.hidden"), "");
}

TEST(DecimalSeparator, OneCharacterOrElseThePoint) {
    EXPECT_EQ(DecimalSeparatorOf(","), ",");
    EXPECT_EQ(DecimalSeparatorOf("."), ".");
    EXPECT_EQ(DecimalSeparatorOf(""), ".");
    EXPECT_EQ(DecimalSeparatorOf(",,"), ".");
    EXPECT_EQ(DecimalSeparatorOf(QString(QChar(0x066B))), "\u066B");  // Arabic decimal separator
    // Characters a number is made of would make the reading ambiguous.
    for (const char* entry : {"5", "-", "+", " ", "e", "E"}) EXPECT_EQ(DecimalSeparatorOf(entry), ".") << entry;
}

// The box names the field, and the separator it expects only where the
// other usual one was typed.
TEST(FieldFailureDetail, NamesTheFieldAndTheSeparatorItExpects) {
    const FormField& time = *FindInputField("duration");
    const struct {
        const char* typed;
        const char* separator;
        const char* detail;
    } cases[] = {
        {"0.1", ",", "Поле «ВРЕМЯ». Дробная часть отделяется знаком «,»: 0,5, а не 0.5."},
        {"0,1", ".", "Поле «ВРЕМЯ». Дробная часть отделяется знаком «.»: 0.5, а не 0,5."},
        {"0,1", ",", "Поле «ВРЕМЯ»."},
        {"", ".", "Поле «ВРЕМЯ»."},
        {"1.5", "\u066B", "Поле «ВРЕМЯ»."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldFailureDetail(time, QString::fromUtf8(c.typed), c.separator).toStdString(), c.detail) << c.typed;
}

TEST(DecimalSeparator, FromTheLocale) {
    const RegionalSeparators russian = SeparatorsOf(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(russian.Decimal, ",");
    EXPECT_EQ(russian.Group, QChar(0x00A0));
    const RegionalSeparators english = SeparatorsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.Decimal, ".");
    EXPECT_EQ(english.Group, QChar(','));
}

TEST(ChartPlaces, TheLayoutsAtItsSizeAndTheExtraSharedBeyondIt) {
    const QRect time(368, 48, 400, 250), phase(376, 312, 400, 250);
    for (QSize size : {QSize(841, 572), QSize(600, 400)}) {
        EXPECT_EQ(ChartPlacesFor(size).Time, time);
        EXPECT_EQ(ChartPlacesFor(size).Phase, phase);
    }
    const ChartPlaces large = ChartPlacesFor({1441, 872});
    EXPECT_EQ(large.Time, QRect(368, 48, 1000, 400));
    EXPECT_EQ(large.Phase, QRect(376, 462, 1000, 400));
    // An odd pixel of height goes to the phase portrait; the gap stays 14.
    const ChartPlaces odd = ChartPlacesFor({841, 573});
    EXPECT_EQ(odd.Time, time);
    EXPECT_EQ(odd.Phase, QRect(376, 312, 400, 251));
}

// A number given to zevlon-run under a field's option key lands in the member
// the field stores into, and in no other: files of inputs keyed like the
// options then mean the same in the window and in the batch tool.
TEST(FormFields, EachInputTakesTheBatchToolsOptionOfTheSameName) {
    const cli::Options defaults = cli::ParseOptions({});
    for (const FormField* input : InputFields()) {
        SCOPED_TRACE(std::string(input->OptionKey));
        const cli::Options given = cli::ParseOptions({"--" + std::string(input->OptionKey), "7.25"});
        for (const FormField* other : InputFields()) {
            const double expected = other == input ? 7.25 : StoredValue(*other, defaults.Params, defaults.Settings);
            EXPECT_EQ(StoredValue(*other, given.Params, given.Settings), expected) << other->OptionKey;
        }
        EXPECT_EQ(FindInputField(input->OptionKey), input);
    }
    EXPECT_EQ(FindInputField(""), nullptr);
    EXPECT_FALSE(OutputField().IsInput());
}

struct PlacementCase {
    const char* name;
    QSize dialog;
    QRect screen;
    std::optional<QPoint> place;
};

class DialogPlacement : public testing::TestWithParam<PlacementCase> {};

// The window at its layout position and size on a 1280 x 1024 screen, with
// its charts and its fields down to the step field.
TEST_P(DialogPlacement, KeepsClearOfTheChartsWhereTheScreenAllows) {
    const PlacementCase& c = GetParam();
    const QRect window(235, 110, 841, 572);
    const std::array<QRect, 3> keepClear = {QRect(603, 158, 400, 250), QRect(611, 422, 400, 250),
                                            QRect(235, 110, 370, 406)};
    const std::optional<QPoint> place = PlaceClearOf(c.dialog, c.screen, window, keepClear);
    EXPECT_EQ(place, c.place);
    if (!place) return;
    const QRect dialog(*place, c.dialog);
    EXPECT_TRUE(c.screen.contains(dialog));
    for (const QRect& r : keepClear) EXPECT_FALSE(r.intersects(dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogPlacement,
    testing::Values(PlacementCase{"UnderTheLeftColumn", {350, 120}, {0, 0, 1280, 1024}, QPoint(243, 554)},
                    PlacementCase{"BelowTheWindowWhenTooWide", {420, 120}, {0, 0, 1280, 1024}, QPoint(235, 690)},
                    PlacementCase{"LeftOfTheWindowOnAWideScreen", {420, 120}, {-800, 0, 2080, 700}, QPoint(-193, 562)},
                    PlacementCase{"NowhereOnAScreenTheWindowFills", {420, 120}, {235, 110, 841, 572}, std::nullopt}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

struct BesideCase {
    const char* name;
    QRect screen;
    QRect window;  // with its frame
    QRect fields;
    QSize wanted;
    QRect place;
};

class TablePlacement : public testing::TestWithParam<BesideCase> {};

// The pass table opens beside the window where the screen has room, else
// over the charts but never over the fields, and always on the screen.
TEST_P(TablePlacement, BesideTheWindowNeverOverTheFields) {
    const BesideCase& c = GetParam();
    const QRect place = PlaceBeside(c.wanted, c.screen, c.window, c.fields);
    EXPECT_EQ(place, c.place);
    EXPECT_TRUE(c.screen.contains(place));
    EXPECT_FALSE(place.intersects(c.fields));
}

// The window at its layout position, 857 x 610 with its frame; at scale
// factor 2 a 2200 x 1500 screen is 1100 x 750 of the window's pixels.
INSTANTIATE_TEST_SUITE_P(Cases, TablePlacement,
                         testing::Values(BesideCase{"RightOfTheWindowOnAWideScreen",
                                                    {0, 0, 1920, 1080},
                                                    {235, 110, 857, 610},
                                                    {239, 138, 370, 406},
                                                    {800, 372},
                                                    {1100, 110, 800, 372}},
                                         BesideCase{"BelowTheWindowOnATallScreen",
                                                    {0, 0, 1280, 1024},
                                                    {235, 110, 857, 610},
                                                    {239, 138, 370, 406},
                                                    {800, 280},
                                                    {235, 728, 800, 280}},
                                         // Wider than the screen: below the window, its
                                         // columns scrolling, rather than over the charts.
                                         BesideCase{"BelowTheWindowWhenWiderThanTheScreen",
                                                    {0, 0, 1600, 1200},
                                                    {235, 110, 857, 610},
                                                    {239, 138, 370, 406},
                                                    {1800, 372},
                                                    {0, 728, 1600, 372}},
                                         // A panel leaves too little below for the whole
                                         // table: right of the window, narrower, its
                                         // columns scrolling, rather than over the charts.
                                         BesideCase{"RightOfTheWindowCutToTheFreeArea",
                                                    {0, 0, 1920, 1050},
                                                    {235, 110, 857, 642},
                                                    {239, 138, 370, 406},
                                                    {1000, 372},
                                                    {1100, 110, 820, 372}},
                                         BesideCase{"RightOfTheFieldsOnALaptop",
                                                    {0, 0, 1366, 740},
                                                    {235, 110, 857, 610},
                                                    {239, 138, 370, 406},
                                                    {1000, 372},
                                                    {617, 110, 749, 372}},
                                         BesideCase{"BelowTheFieldsAtScaleTwo",
                                                    {0, 0, 1100, 750},
                                                    {235, 110, 857, 610},
                                                    {239, 138, 370, 406},
                                                    {1100, 372},
                                                    {0, 552, 1100, 198}}),
                         [](const testing::TestParamInfo<BesideCase>& info) { return info.param.name; });

// At scale factor 2 on a 1366 x 768 screen (683 x 384 of the window's
// pixels) the window runs off the screen, and the only room clear of the
// fields is a strip 66 pixels wide: the table or the help goes whole over the
// window instead, where it can be read and moved.
TEST(SmallScreenPlacement, OverTheFieldsRatherThanAStripTooNarrowToRead) {
    const QRect screen(0, 0, 683, 384);
    EXPECT_EQ(PlaceBeside({600, 500}, screen, {235, 110, 857, 610}, {239, 138, 370, 406}), QRect(83, 0, 600, 384));
}

// A window whose layout does not scroll (the sliders) is never cut below
// its least size to fit the room beside the window: on a 1366 x 768 screen
// it goes whole onto the screen, over the charts' right edge, rather than
// half off it; a table that scrolls is still cut to the free area.
TEST(LeastSizePlacement, AWindowThatCannotShrinkStaysWholeOnTheScreen) {
    const QRect laptop(0, 0, 1366, 768);
    const QRect window(235, 110, 843, 597);
    const QRect fields(239, 138, 370, 406);
    const struct {
        QSize wanted;
        QSize least;
        QRect place;
    } cases[] = {
        {{500, 230}, {490, 230}, {876, 110, 490, 230}},
        {{500, 230}, {200, 100}, {1086, 110, 280, 230}},
    };
    for (const auto& c : cases) {
        const QRect place = PlaceBesideAtLeast(c.wanted, c.least, laptop, window, fields);
        EXPECT_EQ(place, c.place);
        EXPECT_TRUE(laptop.contains(place));
    }
}

// The convergence window at scale 2 is 1440 x 960 device pixels, its
// least 1236 x 676; a 1366 x 768 screen less a panel holds the least.
TEST(ScreenFit, AWindowShrinksAndMovesOntoTheScreen) {
    const QRect laptop(0, 0, 1366, 740);
    const struct {
        QRect place;
        QSize minimum;
        QRect screen;
        QRect fitted;
    } cases[] = {
        {{300, 200, 1440, 960}, {1236, 676}, laptop, {0, 0, 1366, 740}},
        {{300, 200, 1300, 700}, {1236, 676}, laptop, {66, 40, 1300, 700}},
        {{100, 50, 720, 480}, {600, 300}, laptop, {100, 50, 720, 480}},
        {{-50, -20, 720, 480}, {600, 300}, laptop, {0, 0, 720, 480}},
        {{100, 50, 720, 480}, {800, 500}, {0, 0, 683, 384}, {0, 0, 800, 500}},
    };
    for (const auto& c : cases) EXPECT_EQ(FittedToScreen(c.place, c.minimum, c.screen), c.fitted);
}

// The recent scenarios: the one opened first, once, eight at most.
TEST(RecentScenarios, TheOpenedFileHeadsTheList) {
    const QStringList eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const struct {
        QStringList files;
        QString opened;
        QStringList result;
    } cases[] = {
        {{}, "a", {"a"}},
        {{"a", "b"}, "b", {"b", "a"}},
        {{"a", "b"}, "a", {"a", "b"}},
        {eight, "9", {"9", "1", "2", "3", "4", "5", "6", "7"}},
        {eight, "8", {"8", "1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WithOpened(c.files, c.opened), c.result) << c.opened.toStdString();
}

struct EstimateCase {
    const char* name;
    std::vector<double> errors;  // of passes 1, 2, …
    IntegrationMethod method;
    double tolerance;
    int pass;  // under way
    std::int32_t stepsDone;
    double elapsedSeconds;
    QString text;  // with %1 for the pass's step count in the locale's digits
};

class WholeRunProgress : public testing::TestWithParam<EstimateCase> {};

TEST_P(WholeRunProgress, ShowsThePassOfTheExpectedTotalAndTheTimeLeft) {
    const EstimateCase& c = GetParam();
    DecidedPasses decided{c.errors, 0};
    for (int p = 0; p < c.pass; ++p) decided.StepsDecided += std::int64_t{10} << p;
    const std::int32_t stepCount = 10 << c.pass;
    // One thread: its seconds are the run's.
    const RunEstimate estimate = EstimateRun(decided, {c.pass, stepCount, c.stepsDone, {}}, c.method, c.tolerance,
                                             c.elapsedSeconds, c.elapsedSeconds);
    EXPECT_EQ(ProgressText(estimate).toStdString(), c.text.arg(QLocale::system().toString(stepCount)).toStdString());
}

TEST(WholeRunProgress, AReplayShowsItsStepsAndTheTimeLeft) {
    const RunEstimate estimate =
        EstimateRun({}, {kReplayPass, 167772160, 41943040, {}}, IntegrationMethod::Euler, 1e-6, 2.0, 2.0);
    EXPECT_EQ(ProgressText(estimate).toStdString(), QStringLiteral("Запись точек… шагов: %1\nОсталось ≈ 6 с")
                                                        .arg(QLocale::system().toString(167772160))
                                                        .toStdString());
}

// Euler's errors halving from 0.1 reach 0.01 at pass 8; 4640
// steps are left at 100 steps a second. Runge-Kutta's fall at least 16-fold;
// a forecast that never reaches the tolerance runs to the last pass.
INSTANTIATE_TEST_SUITE_P(Cases, WholeRunProgress,
                         testing::Values(EstimateCase{"TooFewPassesToForecast",
                                                      {0.8, 0.4},
                                                      IntegrationMethod::Euler,
                                                      0.01,
                                                      3,
                                                      20,
                                                      0.5,
                                                      "Расчёт… Проход 3, шагов: %1\nОсталось: пока не известно"},
                                         EstimateCase{"UnsteadyErrorsForecastNothing",
                                                      {0.1, 0.5, 0.05},
                                                      IntegrationMethod::Euler,
                                                      0.01,
                                                      4,
                                                      0,
                                                      1,
                                                      "Расчёт… Проход 4, шагов: %1\nОсталось: пока не известно"},
                                         EstimateCase{"EulerHalving",
                                                      {0.8, 0.4, 0.2, 0.1},
                                                      IntegrationMethod::Euler,
                                                      0.01,
                                                      5,
                                                      160,
                                                      4.7,
                                                      "Расчёт… Проход 5 из ≈8, шагов: %1\nОсталось ≈ 47 с"},
                                         EstimateCase{"RungeKuttaAtItsOrder",
                                                      {1, 0.01, 0.0001},
                                                      IntegrationMethod::RungeKutta4,
                                                      1e-6,
                                                      4,
                                                      0,
                                                      0.3,
                                                      "Расчёт… Проход 4 из ≈5, шагов: %1\nОсталось ≈ 1 с"},
                                         EstimateCase{"NeverReachedRunsToTheLastPass",
                                                      {0.8, 0.7, 0.6},
                                                      IntegrationMethod::Euler,
                                                      1e-300,
                                                      4,
                                                      80,
                                                      1,
                                                      "Расчёт… Проход 4 из ≈27, шагов: %1\nОсталось ≈ 3241 ч 58 мин"}),
                         [](const testing::TestParamInfo<EstimateCase>& info) { return info.param.name; });

// Euler's errors halving to 0.1 at pass 19 reach 0.005 at pass 24. With four
// threads the pool runs pass 24 ahead, half done, while pass 20 is a quarter
// done in turn. Of the queues, the deciding thread's (three quarters of pass
// 20, then 21 to 23) is the longest; 20 thread-seconds did every step so far,
// in turn and ahead.
TEST(WholeRunProgress, CountsThePassesRunAheadAndTheThreads) {
    DecidedPasses decided;
    for (int p = 0; p < 20; ++p) decided.StepsDecided += std::int64_t{10} << p;
    for (int p = 1; p < 20; ++p) decided.Errors.push_back(0.1 * std::pow(2.0, 19 - p));
    const double unit = 10.0 * (1 << 20);  // the steps of pass 20
    const PassesAhead ahead{.Threads = 4, .Count = 1, .Passes = {PassAhead{24, 10 << 23, false}}};
    const RunEstimate estimate =
        EstimateRun(decided, {20, 10 << 20, (10 << 20) / 4, ahead}, IntegrationMethod::Euler, 0.005, 10, 20);
    EXPECT_EQ(estimate.ExpectedPass, 24);
    const double inTurn = (decided.StepsDecided + unit / 4);
    EXPECT_NEAR(estimate.SecondsLeft, unit * (0.75 + 2 + 4 + 8) * 20 / (inTurn + 8 * unit), 1e-9);

    // Not yet started, the expected pass waits for a thread of its own: its
    // steps are the longest queue.
    const RunEstimate notYet =
        EstimateRun(decided, {20, 10 << 20, (10 << 20) / 4, {.Threads = 4}}, IntegrationMethod::Euler, 0.005, 10, 20);
    EXPECT_NEAR(notYet.SecondsLeft, 16 * unit * 20 / inTurn, 1e-9);
}

TEST(WholeRunProgress, DurationsInSecondsMinutesAndHours) {
    EXPECT_EQ(DurationText(0).toStdString(), "0 с");
    EXPECT_EQ(DurationText(0.2).toStdString(), "1 с");
    EXPECT_EQ(DurationText(59.2).toStdString(), "1 мин 00 с");
    EXPECT_EQ(DurationText(605).toStdString(), "10 мин 05 с");
    EXPECT_EQ(DurationText(3600).toStdString(), "1 ч 00 мин");
}

}  // namespace
}  // namespace zevlon
