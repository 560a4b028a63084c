// Where --points writes. The target is opened as the shell would open it,
// before the run, so a bad path fails at once (output::FileTarget). A
// regular file gets its points unnamed beside it and is replaced only once
// they are complete, so a failure or a signal leaves no partial file and an
// existing target untouched; standard output ("-"), the same file as
// standard output or error, a FIFO or a device, and a file that cannot be
// replaced are written where they are. Several may be open at once, on any
// threads (one a pass that records its points).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "output/file_target.h"
#include "simulation/point_csv_sink.h"

namespace zevlon::cli {

class PointsFile : public TextOutput {
public:
    // Throws zevlon::Error "Cannot create file '<path>': <reason>".
    explicit PointsFile(const std::string& path);
    ~PointsFile() override;  // without Commit: nothing reaches the target
    PointsFile(const PointsFile&) = delete;
    PointsFile& operator=(const PointsFile&) = delete;

    // Where to write; a file written in place is emptied when first asked.
    // Throws as Commit does.
    std::FILE* Stream();
    // The name failure messages use: "standard output" or "file '<path>'".
    const std::string& Destination() const { return destination_; }
    // True where nothing shows the points before Commit, so they may be
    // written while the run goes on and dropped should it fail.
    bool ReplacesTarget() const { return target_ && target_->Where() == output::Placement::Replaced; }
    // True where a reader takes the points as they come (a FIFO, a device):
    // a fixed pass may write them while it runs.
    bool IsStream() const { return target_ && target_->Where() == output::Placement::Stream; }
    // Both throw zevlon::Error "Cannot write <destination>: <reason>".
    void Write(std::string_view text) override;
    void Flush() override;
    // Flushes and closes (and puts the file in place); throws zevlon::Error
    // "Cannot write <destination>: <reason>".
    void Commit();

private:
    std::optional<output::FileTarget> target_;  // none for "-"
    std::FILE* stream_ = nullptr;
    bool ownsStream_ = false;
    std::string destination_;
};

}  // namespace zevlon::cli
