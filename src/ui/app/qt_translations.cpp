/*
 * Loads the qtbase texts for a locale into a translator that belongs to the application object,
 * which must therefore exist first.
 */
#include "ui/app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zevlon {

bool InstallQtTranslations(const QLocale& locale) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    // Otherwise the unused translator would stay with the application until its end.
    delete translator;
    return false;
}

}  // namespace zevlon
