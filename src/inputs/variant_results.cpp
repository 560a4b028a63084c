/*
 * Builds the result rows and the per-pass rows as text appended to the caller's string, each with
 * a header function of its own. Header and rows agree only by writing the same columns in the same
 * order, so a column added to one must go into the other, and both need the same style.
 */
#include "inputs/variant_results.h"

#include "numeric/number_text.h"

namespace zevlon {
namespace {

// The names with the style's separator between them.
std::string HeaderLine(std::string names, CsvStyle style) {
    for (char& c : names) {
        // Replaces every comma, so no name may hold one itself.
        if (c == ',') c = FieldSeparator(style);
    }
    return names + '\n';
}

}  // namespace

std::string VariantResultHeader(CsvStyle style) {
    std::string names = "id";
    for (const InputKey key : kInputKeys) names.append(",").append(InputKeyName(key));
    return HeaderLine(names + ",steps,step,end_z,end_v,error", style);
}

void AppendVariantResult(std::string& out, const VariantRow& row, const VariantOutcome& outcome, CsvStyle style) {
    const char separator = FieldSeparator(style);
    AppendCsvField(out, row.Id, style);
    for (const InputKey key : kInputKeys) {
        out += separator;
        // The separator goes in even without inputs, which keeps the later cells under their
        // names.
        if (row.Inputs) AppendCsvNumber(out, InputText(*row.Inputs, key), style);
    }
    // Tested apart from row.Inputs: a row that did not read needs an outcome without a Result.
    if (outcome.Result) {
        const RefinementResult& result = *outcome.Result;
        out.append(1, separator).append(std::to_string(result.StepCount));
        // Already has the style's decimal separator, so it is appended as it is.
        out.append(1, separator).append(FloatToText(result.Step, DecimalSeparator(style)));
        out += separator;
        AppendCsvNumber(out, ShortestText(result.End.Z), style);
        out += separator;
        AppendCsvNumber(out, ShortestText(result.End.V), style);
    } else {
        // As many separators as the branch above writes, leaving steps to end_v empty.
        out.append(4, separator);
    }
    out += separator;
    AppendCsvField(out, row.Inputs ? outcome.Error : MessageWithPeriod(row.ReadError), style);
    out += '\n';
}

std::string VariantPassHeader(CsvStyle style) { return HeaderLine("id,steps,end_z,err,error", style); }

void AppendVariantPasses(std::string& out, const VariantRow& row, const VariantOutcome& outcome, CsvStyle style) {
    const char separator = FieldSeparator(style);
    // Without kept passes nothing is appended.
    for (const PassReport& pass : outcome.Passes) {
        AppendCsvField(out, row.Id, style);
        out.append(1, separator).append(std::to_string(pass.StepCount));
        out += separator;
        if (!pass.Failure) AppendCsvNumber(out, ShortestText(pass.End.Z), style);
        out += separator;
        if (pass.Error) AppendCsvNumber(out, ShortestText(*pass.Error), style);
        out += separator;
        if (pass.Failure) AppendCsvField(out, MessageWithPeriod(*pass.Failure), style);
        out += '\n';
    }
}

}  // namespace zevlon
