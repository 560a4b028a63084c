// Writes trajectory points as CSV "t,z,v" (or "t,z,v,E"), each number as the
// shortest text that reads back to the same double.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "simulation/point_csv.h"
#include "simulation/run_observer.h"

namespace zevlon::cli {

class CsvSink : public TrajectorySink {
public:
    // Writes the header at once; failure messages name `destination`.
    CsvSink(std::FILE* out, std::string destination, PointCsvColumns columns = {});
    ~CsvSink() override;
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    // Throws zevlon::Error "Cannot write <destination>: <reason>" when the
    // points could not be written.
    void Finish() override;

private:
    void Flush();

    std::FILE* out_;
    std::string destination_;
    PointCsvColumns columns_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace zevlon::cli
