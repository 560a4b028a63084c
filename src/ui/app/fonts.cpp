#include "ui/app/fonts.h"

namespace zevlon {

namespace {

// Liberation Sans is metrically compatible with Arial, and at 8 points the
// system's MS Sans Serif has nearly Arial's widths, so the labels keep the
// widths they were laid out for.
void InstallSubstitutesOnce() {
    static const bool installed = [] {
        const QString metricTwinOfArial = QStringLiteral("Liberation Sans");
        QFont::insertSubstitution(kWindowFace, metricTwinOfArial);
        QFont::insertSubstitution(kChartTitleFace, metricTwinOfArial);
        return true;
    }();
    (void)installed;
}

}  // namespace

QFont LayoutFont(const QString& face, int pixelHeight, bool bold) {
    InstallSubstitutesOnce();
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

}  // namespace zevlon
