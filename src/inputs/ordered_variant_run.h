// A sheet's variants computed side by side and handed back in the sheet's
// order, each as soon as it and every row before it are done. At most a
// few rows a thread are held at once, however long the sheet.
#pragma once

#include <functional>

#include "inputs/variant_run.h"
#include "inputs/variant_sheet.h"

namespace zevlon {

struct OrderedRunOptions {
    VariantRunOptions Variant;
    int Threads = 1;  // computing threads; those that cannot be started are done without
    int RowsAheadPerThread = 256;
};

// Called on the calling thread, in the sheet's order. An exception from it
// stops the run: the rows under way are cancelled and it propagates.
using VariantResultHandler = std::function<void(const VariantRow&, const VariantOutcome&)>;

void RunVariantsInOrder(VariantSheet& sheet, const OrderedRunOptions& options, const VariantResultHandler& handle);

}  // namespace zevlon
