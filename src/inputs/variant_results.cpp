/*
 * Formats a variant's row and outcome as CSV text appended to the caller's buffer. Headers and
 * rows are built separately and must keep the same columns in the same order; the input columns do
 * so because both loop over kInputKeys.
 */
#include "inputs/variant_results.h"

#include "inputs/csv_records.h"
#include "numeric/number_text.h"

namespace zevlon {

std::string VariantResultHeader() {
    std::string header = "id";
    for (const InputKey key : kInputKeys) header.append(",").append(InputKeyName(key));
    return header + ",steps,step,end_z,end_v,error\n";
}

void AppendVariantResult(std::string& out, const VariantRow& row, const VariantOutcome& outcome) {
    AppendCsvField(out, row.Id);
    for (const InputKey key : kInputKeys) {
        out += ',';
        if (row.Inputs) out += InputText(*row.Inputs, key);
    }
    if (outcome.Result) {
        const RefinementResult& result = *outcome.Result;
        out.append(",").append(std::to_string(result.StepCount));
        out.append(",").append(FloatToText(result.Step, '.'));
        out.append(",").append(ShortestText(result.End.Z));
        out.append(",").append(ShortestText(result.End.V));
    } else {
        // Four commas stand for empty steps, step, end_z and end_v, so the error stays in the last
        // column.
        out += ",,,,";
    }
    out += ',';
    // RunVariant has already put its error through MessageWithPeriod; the sheet's read error has
    // not been.
    AppendCsvField(out, row.Inputs ? outcome.Error : MessageWithPeriod(row.ReadError));
    out += '\n';
}

std::string VariantPassHeader() { return "id,steps,end_z,err,error\n"; }

void AppendVariantPasses(std::string& out, const VariantRow& row, const VariantOutcome& outcome) {
    // A pass of 100 steps ending at 2.5, with neither failure nor estimate, gives "7,100,2.5,,"
    // for id 7.
    for (const PassReport& pass : outcome.Passes) {
        AppendCsvField(out, row.Id);
        out.append(",").append(std::to_string(pass.StepCount));
        out += ',';
        if (!pass.Failure) out += ShortestText(pass.End.Z);
        out += ',';
        if (pass.Error) out += ShortestText(*pass.Error);
        out += ',';
        if (pass.Failure) AppendCsvField(out, MessageWithPeriod(*pass.Failure));
        out += '\n';
    }
}

}  // namespace zevlon
