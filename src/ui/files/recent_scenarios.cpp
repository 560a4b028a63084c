/*
 * Keeps a list of file paths in QSettings, newest first. The class holds no copy of its own: each
 * call reads the stored list, and a change writes the whole list back.
 */
#include "ui/files/recent_scenarios.h"

#include <QFileInfo>
#include <QSettings>

namespace zevlon {
namespace {

const QString kKey = QStringLiteral("scenarios/recent");

QSettings Settings() { return QSettings(QStringLiteral("zevlon"), QStringLiteral("zevlon")); }

}  // namespace

QStringList WithOpened(QStringList files, const QString& opened) {
    // Removing before prepending moves a known file to the head without doubling it: opening C in
    // A, B, C gives C, A, B.
    files.removeAll(opened);
    files.prepend(opened);
    while (files.size() > kRecentScenarioCount) files.removeLast();
    return files;
}

QStringList RecentScenarios::Files() const { return Settings().value(kKey).toStringList(); }

void RecentScenarios::Opened(const QString& fileName) {
    // The same file by another relative name is still one entry.
    Settings().setValue(kKey, WithOpened(Files(), QFileInfo(fileName).absoluteFilePath()));
}

// Matches the text exactly, so the name has to be the absolute path as Files() returns it.
void RecentScenarios::Forget(const QString& fileName) {
    QStringList files = Files();
    files.removeAll(fileName);
    Settings().setValue(kKey, files);
}

}  // namespace zevlon
