/*
 * Both ways of saving write through a QSaveFile and turn a failed open, write or commit into
 * ESaveFailed with the device's own reason. PointsCsvFile formats its lines straight into a buffer
 * that Flush() empties into the file, and Commit() flushes the remainder before it commits, so the
 * last lines depend on that call.
 */
#include "ui/saved_file.h"

#include <cstring>

#include "simulation/point_csv.h"

namespace zevlon {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string SaveFailureText(const QString& fileName, const QString& reason) {
    return QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(fileName, reason).toStdString();
}

}  // namespace

ESaveFailed::ESaveFailed(const QString& fileName, const QString& reason) : Error(SaveFailureText(fileName, reason)) {}

void SaveWholeFile(const QString& fileName, const QByteArray& data) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        throw ESaveFailed(fileName, file.errorString());
    }
}

PointsCsvFile::PointsCsvFile(const QString& fileName, PointCsvColumns columns)
    : fileName_(fileName), file_(fileName), columns_(std::move(columns)), buffer_(kBufferSize) {
    if (!file_.open(QIODevice::WriteOnly)) Fail();
    const std::string_view header = columns_.Header();
    std::memcpy(buffer_.data(), header.data(), header.size());
    used_ = header.size();
}

void PointsCsvFile::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        // The line is written in place at used_, so MaxLine() bytes must be free before
        // WriteLine() starts; a buffer with less room is emptied first.
        if (buffer_.size() - used_ < columns_.MaxLine()) Flush();
        used_ = static_cast<std::size_t>(columns_.WriteLine(buffer_.data() + used_, point) - buffer_.data());
    }
}

void PointsCsvFile::Flush() {
    if (used_ > 0 && file_.write(buffer_.data(), static_cast<qint64>(used_)) != static_cast<qint64>(used_)) Fail();
    used_ = 0;
}

void PointsCsvFile::Commit() {
    Flush();
    if (!file_.commit()) Fail();
}

void PointsCsvFile::Fail() { throw ESaveFailed(fileName_, file_.errorString()); }

}  // namespace zevlon
