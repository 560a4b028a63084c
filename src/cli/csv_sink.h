// Writes trajectory points as CSV "t,z,v", each number as the shortest text
// that reads back to the same double.
#pragma once

#include <cstdio>
#include <vector>

#include "simulation/run_observer.h"

namespace zevlon::cli {

class CsvSink : public TrajectorySink {
public:
    explicit CsvSink(std::FILE* out);  // writes the header at once
    ~CsvSink() override;
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    // Throws zevlon::Error when the data could not be written.
    void Finish();

private:
    void Flush();

    std::FILE* out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace zevlon::cli
