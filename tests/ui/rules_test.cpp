// The small rules of the window: its title and the separators it takes from
// the regional settings.
#include <gtest/gtest.h>

#include "ui/app_title.h"
#include "ui/decimal_separator.h"

namespace zevlon {
namespace {

TEST(ApplicationTitle, FileNameUpToTheFirstDotWithTheRestLowerCase) {
    EXPECT_EQ(ApplicationTitle("/usr/bin/zevlon"), "zevlon");
    EXPECT_EQ(ApplicationTitle("/opt/ZEVLON.Bin.old"), "Zevlon");
    EXPECT_EQ(ApplicationTitle("zEVLON"), "zevlon");
    EXPECT_EQ(ApplicationTitle("/dir.with.dots/Z"), "Z");
    EXPECT_EQ(ApplicationTitle("/x/.hidden"), "");
}

TEST(DecimalSeparator, OneAsciiCharacterOrElseThePoint) {
    EXPECT_EQ(DecimalSeparatorOf(","), ',');
    EXPECT_EQ(DecimalSeparatorOf("."), '.');
    EXPECT_EQ(DecimalSeparatorOf(""), '.');
    EXPECT_EQ(DecimalSeparatorOf(",,"), '.');
    EXPECT_EQ(DecimalSeparatorOf(QString(QChar(0x066B))), '.');  // Arabic decimal separator
}

TEST(DecimalSeparator, FromTheLocale) {
    const RegionalSeparators russian = SeparatorsOf(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(russian.Decimal, ',');
    EXPECT_EQ(russian.Group, QChar(0x00A0));
    const RegionalSeparators english = SeparatorsOf(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.Decimal, '.');
    EXPECT_EQ(english.Group, QChar(','));
}

}  // namespace
}  // namespace zevlon
