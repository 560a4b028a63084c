// The window as the drivers of bench/ui start it: shown, the application
// title installed, the fields the window's defaults written with the
// locale's separator and the tolerance given.
#pragma once

#include <QLineEdit>
#include <QString>

#include "ui/app_title.h"
#include "ui/main_window.h"

namespace zevlon::bench {

inline MainWindow* ShowWindowWithTolerance(const char* tolerance) {
    InstallApplicationTitle();
    auto* form = new MainWindow;
    form->show();
    const QChar separator = QString::fromStdString(form->DecimalSeparator()).front();
    const auto text = [&](const char* plain) {
        return QString::fromLatin1(plain).replace(QLatin1Char('.'), separator);
    };
    form->Edit1->setText(text("0.1"));
    form->Edit2->setText(text("1.3"));
    form->Edit6->setText(text(tolerance));
    return form;
}

}  // namespace zevlon::bench
