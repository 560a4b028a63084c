// The real window for the benchmarks that drive it: shown, with the layout's
// defaults written with the locale's separator and the given tolerance.
#pragma once

#include <QLineEdit>
#include <QString>

#include "ui/app/app_title.h"
#include "ui/form/main_window.h"

namespace zevlon::bench {

// A number written with '.' as the window reads it under the locale.
inline QString FieldText(const MainWindow& form, const char* plain) {
    return QString::fromLatin1(plain).replace(QLatin1Char('.'), QString::fromStdString(form.DecimalSeparator()));
}

// Needs the QApplication; the window deletes itself when closed.
inline MainWindow* ShowDrivenWindow(const char* tolerance) {
    InstallApplicationTitle();
    auto* form = new MainWindow;
    form->show();
    form->Edit1->setText(FieldText(*form, "0.1"));
    form->Edit2->setText(FieldText(*form, "1.3"));
    form->Edit6->setText(FieldText(*form, tolerance));
    return form;
}

}  // namespace zevlon::bench
