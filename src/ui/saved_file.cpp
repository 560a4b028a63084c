#include "ui/saved_file.h"

#include <QFile>
#include <cstring>

#include "output/file_target.h"
#include "simulation/point_csv.h"

namespace zevlon {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

std::string SaveFailureText(const QString& fileName, const QString& reason) {
    return QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(fileName, reason).toStdString();
}

[[noreturn]] void ThrowSaveFailed(const QString& fileName, const output::FileFailure& failure) {
    throw ESaveFailed(fileName, QString::fromLocal8Bit(failure.what()));
}

std::unique_ptr<output::FileTarget> OpenTarget(const QString& fileName) {
    try {
        auto target = std::make_unique<output::FileTarget>(QFile::encodeName(fileName).toStdString());
        target->StartWriting();
        return target;
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName, failure);
    }
}

}  // namespace

ESaveFailed::ESaveFailed(const QString& fileName, const QString& reason) : Error(SaveFailureText(fileName, reason)) {}

void SaveWholeFile(const QString& fileName, const QByteArray& data) {
    const std::unique_ptr<output::FileTarget> target = OpenTarget(fileName);
    try {
        output::WriteAll(target->Descriptor(), {data.constData(), static_cast<std::size_t>(data.size())});
        target->Commit();
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName, failure);
    }
}

PointsCsvFile::PointsCsvFile(const QString& fileName)
    : fileName_(fileName), target_(OpenTarget(fileName)), buffer_(kBufferSize) {
    std::memcpy(buffer_.data(), kPointCsvHeader.data(), kPointCsvHeader.size());
    used_ = kPointCsvHeader.size();
}

PointsCsvFile::~PointsCsvFile() = default;

void PointsCsvFile::OnPoints(std::span<const TrajectoryPoint> points) {
    for (const TrajectoryPoint& point : points) {
        if (buffer_.size() - used_ < kMaxPointCsvLine) Flush();
        used_ = static_cast<std::size_t>(WritePointCsvLine(buffer_.data() + used_, point) - buffer_.data());
    }
}

void PointsCsvFile::Flush() {
    try {
        output::WriteAll(target_->Descriptor(), {buffer_.data(), used_});
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName_, failure);
    }
    used_ = 0;
}

void PointsCsvFile::Commit() {
    Flush();
    try {
        target_->Commit();
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName_, failure);
    }
}

}  // namespace zevlon
