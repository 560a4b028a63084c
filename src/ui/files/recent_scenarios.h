// The scenario files opened last, newest first, kept between sessions in the
// window's settings: the command menu's «Недавние сценарии» opens one again.
#pragma once

#include <QString>
#include <QStringList>

namespace zevlon {

inline constexpr int kRecentScenarioCount = 8;

// `files` with `opened` at their head, once, at most kRecentScenarioCount of them.
QStringList WithOpened(QStringList files, const QString& opened);

class RecentScenarios {
public:
    QStringList Files() const;
    void Opened(const QString& fileName);
    // A file that is gone leaves the list.
    void Forget(const QString& fileName);
};

}  // namespace zevlon
