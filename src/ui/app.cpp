// zevlon: the window program. It takes no arguments and always exits with 0.
#include <QApplication>

#include "ui/app_title.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    zevlon::InstallApplicationTitle();
    auto* form2 = new zevlon::TForm2;  // deletes itself when closed
    form2->show();
    application.exec();
    return 0;
}
