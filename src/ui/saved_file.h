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
#include <vector>

#include "numeric/math_errors.h"
#include "simulation/run_observer.h"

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

// Throws ESaveFailed.
void SaveWholeFile(const QString& fileName, const QByteArray& data);

// Writes every point it receives as the points CSV, on whatever thread the
// pass runs; a write that fails throws ESaveFailed, which ends the pass.
// Nothing reaches the target until Commit(); destroying the writer before
// then drops what was written, and with it the space it took.
class PointsCsvFile : public TrajectorySink {
public:
    explicit PointsCsvFile(const QString& fileName);  // throws ESaveFailed
    ~PointsCsvFile() override;
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    void Commit();  // throws ESaveFailed
    const QString& FileName() const { return fileName_; }

private:
    void Flush();

    QString fileName_;
    std::unique_ptr<output::FileTarget> target_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace zevlon
