#include "cli/variants_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "cli/checked_output.h"
#include "cli/points_file.h"
#include "cli/terminal_text.h"
#include "cli/variant_progress.h"
#include "inputs/input_file_error.h"
#include "inputs/input_lines.h"
#include "inputs/ordered_variant_run.h"
#include "inputs/variant_results.h"
#include "numeric/number_text.h"
#include "simulation/concurrent_refinement.h"

namespace zevlon::cli {
namespace {

// A file that replaces its target is written a buffer at a time (a row is
// a few hundred bytes); standard output or a pipe gets each row as it is
// done, for whoever reads it meanwhile.
constexpr std::size_t kFlushAt = 1 << 16;

// The lines of `text` with their control characters escaped, the line
// breaks kept: on a terminal the rows are for reading, and an id or a quoted
// value could hold escape sequences that clear or retitle it.
std::string ForTerminal(std::string_view text) {
    std::string shown;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        shown.append(EscapeControls(text.substr(0, end))).append("\n");
    }
    return shown.append(EscapeControls(text));
}

class Output {
public:
    explicit Output(const std::string& path) : file_(path) {}
    void Append(const std::string& text) {
        // Asked only now: a file written in place is emptied when its stream is first asked for.
        if (!terminal_) terminal_ = !file_.ReplacesTarget() && isatty(fileno(file_.Stream())) == 1;
        buffer_ += *terminal_ ? ForTerminal(text) : text;
        if (buffer_.size() >= kFlushAt || !file_.ReplacesTarget()) Flush();
    }
    void Flush() {
        file_.Write(buffer_);
        buffer_.clear();
        if (!file_.ReplacesTarget()) file_.Flush();
    }
    void Commit() {
        Flush();
        file_.Commit();
    }

private:
    PointsFile file_;
    std::optional<bool> terminal_;
    std::string buffer_;
};

// The sheet's lines; standard input for "-".
InputLines OpenSheet(const std::string& path) {
    return path == "-" ? InputLines::StandardInput() : InputLines::File(path);
}

// The rows of a sheet in a regular file, counted first only for the progress line.
std::int64_t RowsForProgress(const std::string& path) {
    struct stat status {};
    if (!VariantProgress::Shown() || path == "-" || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return 0;
    }
    InputLines lines = InputLines::File(path);
    return CountVariantRows(lines);
}

}  // namespace

std::string PassesPathFor(const std::string& outputPath) {
    const std::string_view kCsv = ".csv";
    if (outputPath.ends_with(kCsv) && outputPath.size() > kCsv.size() && outputPath[outputPath.size() - 5] != '/') {
        return outputPath.substr(0, outputPath.size() - kCsv.size()) + ".passes.csv";
    }
    return outputPath + ".passes.csv";
}

int RunVariants(const Options& options) {
    const std::string& sheetPath = *options.VariantsPath;
    InputLines sheetLines = OpenSheet(sheetPath);
    VariantSheet sheet(sheetLines, {options.Params, options.Settings});
    // Opened before the run, so that a path that cannot be written fails at once.
    Output results(options.OutputPath.value_or("-"));
    std::unique_ptr<Output> passes;
    if (options.ReportPasses) passes = std::make_unique<Output>(PassesPathFor(*options.OutputPath));

    results.Append(VariantResultHeader(options.ResultStyle));
    if (passes) passes->Append(VariantPassHeader(options.ResultStyle));
    VariantProgress progress(RowsForProgress(sheetPath));
    bool everyRowRead = true;
    std::string text;
    // A row per core, each with its passes on two threads: that halves the
    // longest row's time, which bounds the sheet's, while the passes run
    // ahead of their turn (and are wasted when an earlier one is accepted)
    // only where a core is left over.
    const int cores = UsableCores();
    const OrderedRunOptions run{
        .Variant = {.FixedSteps = options.FixedSteps,
                    .MaxStepCount = options.MaxStepCount,
                    .KeepPasses = options.ReportPasses,
                    .RefinementThreads = std::min(cores, 2)},
        .Threads = cores,
    };
    RunVariantsInOrder(sheet, run, [&](const VariantRow& row, const VariantOutcome& outcome) {
        if (!row.Inputs) {
            everyRowRead = false;
            progress.Clear();
            std::fprintf(stderr, "%s\n", EscapeControls(MessageWithPeriod(row.ReadError)).c_str());
        }
        text.clear();
        AppendVariantResult(text, row, outcome, options.ResultStyle);
        results.Append(text);
        if (passes) {
            text.clear();
            AppendVariantPasses(text, row, outcome, options.ResultStyle);
            passes->Append(text);
        }
        progress.Update(row.Number);
    });
    progress.Clear();
    // The results file last: once it is in place, so are the passes.
    if (passes) passes->Commit();
    results.Commit();
    return everyRowRead ? 0 : 1;
}

}  // namespace zevlon::cli
