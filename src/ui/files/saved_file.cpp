/*
 * Puts output::FileTarget behind the window's own error type: its FileFailure leaves here as
 * ESaveFailed, whose message names the file. Constructing opens the target, Write adds bytes and
 * Commit puts them in place, in that order.
 */
#include "ui/files/saved_file.h"

#include <QFile>

#include "output/file_target.h"

namespace zevlon {
namespace {

std::string SaveFailureText(const QString& fileName, const QString& reason) {
    // Both values go into one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(fileName, reason).toStdString();
}

[[noreturn]] void ThrowSaveFailed(const QString& fileName, const output::FileFailure& failure) {
    throw ESaveFailed(fileName, QString::fromLocal8Bit(failure.what()));
}

}  // namespace

ESaveFailed::ESaveFailed(const QString& fileName, const QString& reason) : Error(SaveFailureText(fileName, reason)) {}

SavedFile::SavedFile(const QString& fileName) : fileName_(fileName) {
    try {
        target_ = std::make_unique<output::FileTarget>(QFile::encodeName(fileName).toStdString());
        target_->StartWriting();
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName, failure);
    }
}

SavedFile::~SavedFile() = default;

void SavedFile::Write(std::string_view bytes) {
    try {
        output::WriteAll(target_->Descriptor(), bytes);
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName_, failure);
    }
}

void SavedFile::Commit() {
    try {
        target_->Commit();
    } catch (const output::FileFailure& failure) {
        ThrowSaveFailed(fileName_, failure);
    }
}

void SaveWholeFile(const QString& fileName, const QByteArray& data) {
    SavedFile file(fileName);
    // The length is passed along because PDF and PNG data contain zero bytes. If this throws,
    // Commit is skipped and the destructor drops the data.
    file.Write({data.constData(), static_cast<std::size_t>(data.size())});
    file.Commit();
}

}  // namespace zevlon
