#include "cli/points_file.h"

#include <unistd.h>

#include <cerrno>

#include "cli/checked_output.h"
#include "numeric/math_errors.h"

namespace zevlon::cli {

PointsFile::PointsFile(const std::string& path) {
    if (path == "-") {
        stream_ = stdout;
        destination_ = kStandardOutput;
        return;
    }
    destination_ = "file '" + path + "'";
    try {
        target_.emplace(path);
    } catch (const output::FileFailure& failure) {
        throw Error("Cannot create file '" + path + "': " + failure.what());
    }
    // The same file as a standard stream shares its offset and its order:
    // the points follow what was written there before.
    if (target_->Where() == output::Placement::StandardOutput) stream_ = stdout;
    if (target_->Where() == output::Placement::StandardError) stream_ = stderr;
}

PointsFile::~PointsFile() {
    if (ownsStream_) std::fclose(stream_);
}

std::FILE* PointsFile::Stream() {
    if (stream_) return stream_;
    try {
        target_->StartWriting();
    } catch (const output::FileFailure& failure) {
        errno = failure.Reason();
        ThrowWriteFailure(destination_);
    }
    // A descriptor of the stream's own: closing it reports what the file
    // system says of the writes before the file is put in place.
    const int descriptor = dup(target_->Descriptor());
    if (descriptor >= 0) stream_ = fdopen(descriptor, "wb");
    if (!stream_) {
        const int reason = errno;
        if (descriptor >= 0) close(descriptor);
        errno = reason;
        ThrowWriteFailure(destination_);
    }
    ownsStream_ = true;
    return stream_;
}

void PointsFile::Write(std::string_view text) { WriteText(Stream(), text, destination_); }

void PointsFile::Flush() { FlushText(Stream(), destination_); }

void PointsFile::Commit() {
    std::FILE* const stream = Stream();
    FlushText(stream, destination_);
    if (ownsStream_) {
        ownsStream_ = false;
        stream_ = nullptr;
        errno = 0;
        if (std::fclose(stream) != 0) ThrowWriteFailure(destination_);
    }
    if (!target_) return;
    try {
        target_->Commit();
    } catch (const output::FileFailure& failure) {
        errno = failure.Reason();
        ThrowWriteFailure(destination_);
    }
}

}  // namespace zevlon::cli
