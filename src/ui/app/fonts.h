// The layout names Windows faces. They are not installed on Linux, so each is
// mapped once to the nearest installed face before the first font is made.
#pragma once

#include <QFont>
#include <QString>

namespace zevlon {

inline const QString kWindowFace = QStringLiteral("MS Sans Serif");
inline const QString kChartTitleFace = QStringLiteral("Arial");

// A font of the layout: face, character height in pixels, weight.
QFont LayoutFont(const QString& face, int pixelHeight, bool bold = false);

}  // namespace zevlon
