/*
 * Names the application after its own executable file, so a renamed binary shows its new name.
 */
#include "ui/app/app_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace zevlon {

QString ApplicationTitle(const QString& executablePath) {
    QString name = QFileInfo(executablePath).fileName();
    const qsizetype firstDot = name.indexOf(QLatin1Char('.'));
    if (firstDot >= 0) name.truncate(firstDot);
    // An empty name, as from ".zevlon", has no front() to take; "ZEVLON" becomes "Zevlon".
    if (name.size() > 1) name = name.front() + name.mid(1).toLower();
    return name;
}

void InstallApplicationTitle() {
    QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
}

}  // namespace zevlon
