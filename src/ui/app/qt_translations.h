// Qt's own texts (the file dialog, the overwrite question, a field's context
// menu) in the language of the user's locale, like the window's own texts.
#pragma once

#include <QLocale>

namespace zevlon {

// Loads Qt's translations for `locale` from Qt's translations folder (Debian's
// qt6-translations-l10n) and installs them in the application; false when
// there are none for that language (English texts stay). The messages the
// program itself fixes in English are not Qt's and are not translated.
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace zevlon
