// Files the window saves are written whole or not at all: the target is
// opened as the shell would open it (so a file this user may not write is
// refused at once), the data goes to an unnamed file in the target's folder,
// and that replaces the target only once everything is written
// (output::FileTarget). A failure leaves an existing file as it was and
// nothing beside it; a FIFO or a device is written as it goes.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>
#include <utility>

#include "numeric/math_errors.h"
#include "simulation/point_csv.h"
#include "simulation/point_csv_sink.h"
#include "simulation/point_route.h"

namespace zevlon {

namespace output {
class FileTarget;
}

// A file that could not be saved; the message names the file and the
// system's reason.
class ESaveFailed : public Error {
public:
    ESaveFailed(const QString& fileName, const QString& reason);
};

// A file being saved: its target opened at once, written from one thread at
// a time, put in place by Commit. Destroyed before, it drops what was
// written, and with it the space it took.
class SavedFile : public TextOutput {
public:
    explicit SavedFile(const QString& fileName);  // throws ESaveFailed
    ~SavedFile() override;
    void Write(std::string_view bytes) override;  // throws ESaveFailed
    void Commit();                                // throws ESaveFailed
    const QString& FileName() const { return fileName_; }

private:
    QString fileName_;
    std::unique_ptr<output::FileTarget> target_;
};

// Throws ESaveFailed.
void SaveWholeFile(const QString& fileName, const QByteArray& data);

// The accepted pass's points as CSV (with the columns asked for), by the
// route of points: replayed (on whatever thread the replay runs) into the one
// CSV writer, formatted on the replay's own thread; a write that fails
// throws ESaveFailed, which ends the replay. The writer goes before Commit.
class PointsCsvFile : public PointDestinationOf<PointCsvSink> {
public:
    // Throws ESaveFailed.
    explicit PointsCsvFile(const QString& fileName, PointCsvColumns columns = {})
        : file_(fileName), columns_(std::move(columns)) {}
    PointTiming Timing() const override { return PointTiming::AfterTheResults; }
    std::unique_ptr<TrajectorySink> MakeSink(int, std::int32_t) override {
        return std::make_unique<PointCsvSink>(file_, 0, columns_);
    }
    void Commit() { file_.Commit(); }  // throws ESaveFailed
    const QString& FileName() const { return file_.FileName(); }

private:
    SavedFile file_;
    PointCsvColumns columns_;
};

}  // namespace zevlon
