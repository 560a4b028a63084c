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

PointsCsvFile::PointsCsvFile(const QString& fileName) : fileName_(fileName), file_(fileName), buffer_(kBufferSize) {
    if (!file_.open(QIODevice::WriteOnly)) Fail();
    std::memcpy(buffer_.data(), kPointCsvHeader.data(), kPointCsvHeader.size());
    used_ = kPointCsvHeader.size();
}

void PointsCsvFile::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        if (buffer_.size() - used_ < kMaxPointCsvLine) Flush();
        used_ = static_cast<std::size_t>(WritePointCsvLine(buffer_.data() + used_, point) - buffer_.data());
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
