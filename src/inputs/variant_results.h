// The CSV a variant sheet's run writes: one row a variant with its id, the
// inputs as read, the accepted pass (steps, step, end_z, end_v) and the
// error, and with the passes asked for a second CSV, one row a pass. Numbers
// are written as the batch tool prints them: the step by the window's rule,
// the rest as their shortest round-trip text, with the style's decimal
// separator ("." for CsvStyle::Plain).
#pragma once

#include <string>

#include "inputs/csv_records.h"
#include "inputs/variant_run.h"
#include "inputs/variant_sheet.h"

namespace zevlon {

// "id,drag,density,z0,v0,tolerance,duration,scale-height,method,steps,step,end_z,end_v,error\n"
// (";" between the names for CsvStyle::ExcelRu).
std::string VariantResultHeader(CsvStyle style = CsvStyle::Plain);
// A row that did not read has empty inputs and results and its read error.
void AppendVariantResult(std::string& out, const VariantRow& row, const VariantOutcome& outcome,
                         CsvStyle style = CsvStyle::Plain);

// "id,steps,end_z,err,error\n": the lines `zevlon-run --passes` prints; the
// opening pass has no error estimate, so its err is empty, and when it
// faulted (which ends no run) its end_z is empty and error holds the message.
std::string VariantPassHeader(CsvStyle style = CsvStyle::Plain);
void AppendVariantPasses(std::string& out, const VariantRow& row, const VariantOutcome& outcome,
                         CsvStyle style = CsvStyle::Plain);

}  // namespace zevlon
