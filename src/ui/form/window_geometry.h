// Where the charts go in a client area of any size: at the layout's own size
// exactly where the layout puts them; in a larger window the two charts
// share the extra width and height, while the left column, the method
// selector and the buttons keep their places.
#pragma once

#include <QRect>
#include <QSize>

namespace zevlon {

// The client area the layout was drawn for; the window is never smaller.
inline constexpr QSize kLayoutClientSize(841, 572);

struct ChartPlaces {
    QRect Time;   // Chart1, position against time
    QRect Phase;  // Chart2, the phase portrait
};

// Sizes below the layout's count as the layout's.
ChartPlaces ChartPlacesFor(QSize client);

}  // namespace zevlon
