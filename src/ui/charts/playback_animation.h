// The playback as an animated PNG: for each frame's time the moment is
// marked on both charts, the two charts are painted side by side as the
// window shows them, and the stills become one animation
// (output/animated_png.h), each shown for a frame's time.
#pragma once

#include <QByteArray>
#include <vector>

namespace zevlon {

class MainWindow;

inline constexpr double kAnimationFramesPerSecond = 10;
// 300 frames of two charts: a few megabytes, a few seconds to paint.
inline constexpr int kAnimationMaxFrames = 300;

// The marker is left where it was. Throws output::AnimatedPngError only if
// Qt's encoder wrote what is no PNG.
QByteArray PlaybackAnimationPng(MainWindow& form, const std::vector<double>& times);

}  // namespace zevlon
