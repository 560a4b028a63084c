// Where --points writes. The target is opened before the run, so a bad path
// fails at once. A regular file is written under a temporary name in the same
// folder and renamed over the target only once complete and closed, so a
// failure leaves no partial file and an existing target untouched. Standard
// output ("-"), a FIFO or a device is written directly. Several may be open
// at once, on any threads (one a pass that records its points).
#pragma once

#include <cstdio>
#include <string>

namespace zevlon::cli {

class PointsFile {
public:
    // Throws zevlon::Error "Cannot create file '<path>': <reason>".
    explicit PointsFile(const std::string& path);
    ~PointsFile();  // without Commit: removes the temporary file
    PointsFile(const PointsFile&) = delete;
    PointsFile& operator=(const PointsFile&) = delete;

    std::FILE* Stream() const { return stream_; }
    // The name failure messages use: "standard output" or "file '<path>'".
    const std::string& Destination() const { return destination_; }
    // True for a regular file, which is written under a temporary name: it
    // may be written while the run goes on, since nothing else shows the
    // points before it is put in place.
    bool ReplacesTarget() const { return !temporary_.empty(); }
    // Flushes and closes (and puts the file in place); throws zevlon::Error
    // "Cannot write <destination>: <reason>".
    void Commit();

private:
    void OpenReplacement(const std::string& target, const std::string& path);
    void Discard();

    std::FILE* stream_ = nullptr;
    std::string destination_;
    std::string target_;  // the file the temporary replaces; empty when written directly
    std::string temporary_;
    int pendingSlot_ = -1;  // of the files removed on a signal
};

}  // namespace zevlon::cli
