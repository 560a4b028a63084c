// Files the window saves are written whole or not at all: the data goes to a
// temporary file in the target's folder, which replaces the target only once
// everything is written. A failure leaves an existing file as it was.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <vector>

#include "numeric/math_errors.h"
#include "simulation/point_csv.h"
#include "simulation/run_observer.h"

namespace zevlon {

// A file that could not be saved; the message names the file and the reason.
class ESaveFailed : public Error {
public:
    ESaveFailed(const QString& fileName, const QString& reason);
};

// Throws ESaveFailed.
void SaveWholeFile(const QString& fileName, const QByteArray& data);

// Writes every point it receives as the points CSV, on whatever thread the
// pass runs; a write that fails throws ESaveFailed, which ends the pass.
// Nothing reaches the target until Commit(); destroying the writer before
// then removes the temporary file.
class PointsCsvFile : public TrajectorySink {
public:
    // Throws ESaveFailed.
    explicit PointsCsvFile(const QString& fileName, PointCsvColumns columns = {});
    void OnPoints(std::span<const TrajectoryPoint> points) override;
    void Commit();  // throws ESaveFailed
    const QString& FileName() const { return fileName_; }

private:
    void Flush();
    [[noreturn]] void Fail();

    QString fileName_;
    QSaveFile file_;
    PointCsvColumns columns_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace zevlon
