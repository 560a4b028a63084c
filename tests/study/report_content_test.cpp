// The report's words and table as plain data: the inputs as the fields read
// them, the cells rounded where a reader compares them and whole where they
// are compared digit by digit, the accepted row and the run's warnings.
#include "study/report_content.h"

#include <gtest/gtest.h>

namespace zevlon::study {
namespace {

PassTableRow Row(int pass, std::int32_t steps, double step, double endZ) {
    PassTableRow row;
    row.Pass = pass;
    row.StepCount = steps;
    row.Step = step;
    row.EndZ = endZ;
    return row;
}

ReportFacts Facts(std::span<const PassTableRow> passes) {
    ReportFacts facts;
    facts.Version = "0.3.0";
    facts.Date = "03.01.2027 14:05";
    facts.Settings.Tolerance = 1e-4;
    facts.Settings.Duration = 100;
    facts.Settings.Method = IntegrationMethod::RungeKutta4;
    facts.Passes = passes;
    facts.Accepted = 160;
    facts.ReferenceZ = 0.5241657001837047;
    return facts;
}

TEST(ReportContent, CellsRoundedWhereReadAndWholeWhereCompared) {
    PassTableRow fine = Row(4, 160, 0.625, 0.5247332717086638);
    fine.Error = 3.161849468543328e-07;
    fine.ErrorToTolerance = 0.003161849468543328;
    fine.ObservedOrder = 33.03966100994439;
    fine.Extrapolated = 0.5247335878936107;
    const PassTableRow passes[] = {Row(3, 80, 1.25, 0.524728528934461), fine};
    const ReportContent report = AssembleReport(Facts(passes));
    ASSERT_EQ(report.Passes.Rows.size(), 2u);
    EXPECT_EQ(report.Passes.Header.size(), report.Passes.Rows[1].size());
    EXPECT_EQ(report.Passes.Rows[1],
              (std::vector<std::string>{"4", "160", "0,625", "0,5247332717086638", "3,16E-7", "0,003162", "33,04",
                                        "0,5247335878936107", "-0,000568", "-0,0005571", "-0,01211", "принят"}));
    EXPECT_EQ(report.Passes.AcceptedRow, 1u);
    EXPECT_EQ(report.Inputs[4], (std::pair<std::string, std::string>{"Точность ε, м", "0,0001"}));
    EXPECT_EQ(report.Inputs[7].second, "Рунге–Кутта 4-го порядка");
    EXPECT_EQ(report.Result, (std::vector<std::string>{"Принятый шаг 0,625 с, N = 160, z(T) = 0,5247332717086638 м",
                                                       "Эталон z(T) = 0,5241657001837047 м"}));
    // Runge's estimate was fooled: the accepted pass is ten tolerances off.
    EXPECT_EQ(report.Warnings, (std::vector<std::string>{"Принят проход N = 160, но истинная погрешность 5,7E-4 "
                                                         "больше допуска 1E-4: оценка Рунге обманулась"}));
}

// Without a reference or an accepted pass the report says why, its study
// cells stay empty and nothing is said to be fooled; a faulted pass shows
// its message where its numbers would be.
TEST(ReportContent, MissingReferenceAndFailedRun) {
    PassTableRow faulted = Row(0, 10, 10, 0);
    faulted.Failure = "Floating point overflow";
    const PassTableRow passes[] = {faulted};
    ReportFacts facts = Facts(passes);
    facts.Accepted.reset();
    facts.ReferenceZ.reset();
    facts.ReferenceMissing = "эталон недоступен: модель не определена при h = 0";
    facts.EndMessage = "Floating point overflow.";
    const ReportContent report = AssembleReport(facts);
    EXPECT_EQ(report.Result, (std::vector<std::string>{"Принятого прохода нет: Floating point overflow.",
                                                       "эталон недоступен: модель не определена при h = 0"}));
    ASSERT_EQ(report.Passes.Rows.size(), 1u);
    EXPECT_EQ(report.Passes.Rows[0][3], "Floating point overflow.");
    EXPECT_EQ(report.Passes.Rows[0].size(), report.Passes.Header.size());
    EXPECT_FALSE(report.Passes.AcceptedRow);
    EXPECT_TRUE(report.Warnings.empty());
}

}  // namespace
}  // namespace zevlon::study
