/*
 * Paints both charts once for each requested time, by moving the form's own moment marker, and
 * joins the stills into one animated PNG.
 */
#include "ui/charts/playback_animation.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <string>

#include "chart/chart_widget.h"
#include "output/animated_png.h"
#include "ui/charts/moment_marker.h"
#include "ui/form/main_window.h"

namespace zevlon {

namespace {

// Encodes in memory; the buffer writes straight into `data`, which must therefore outlive it.
std::string PngOf(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data.toStdString();
}

}  // namespace

QByteArray PlaybackAnimationPng(MainWindow& form, const std::vector<double>& times) {
    MomentMarker& marker = form.Marker();
    // The loop moves the marker the user sees, so its place is remembered first; empty means
    // nothing was marked.
    const std::optional<std::size_t> before = marker.Index();
    const QSize size(form.Chart1->width() + form.Chart2->width(),
                     std::max(form.Chart1->height(), form.Chart2->height()));
    std::vector<std::string> stills;
    stills.reserve(times.size());
    for (const double time : times) {
        marker.MarkTime(time);
        // At one pixel a pixel: every frame the same size whatever the screen.
        QImage frame(size, QImage::Format_RGB32);
        // Charts of unequal height leave a strip below the shorter one, and a new QImage holds
        // undefined pixels until filled.
        frame.fill(Qt::white);
        QPainter painter(&frame);
        painter.drawImage(0, 0, form.Chart1->RenderToImage(1));
        painter.drawImage(form.Chart1->width(), 0, form.Chart2->RenderToImage(1));
        painter.end();
        stills.push_back(PngOf(frame));
    }
    // Put back before the stills are joined, so an exception from AnimatedPng still finds the
    // marker restored.
    if (before) {
        marker.MarkIndex(*before);
    } else {
        marker.Unmark();
    }
    // Goes with the 1 below as a fraction of a second: 1/10 s a still.
    const auto delay = static_cast<std::uint16_t>(kAnimationFramesPerSecond);
    const std::string animation = output::AnimatedPng(stills, 1, delay);
    return QByteArray(animation.data(), static_cast<qsizetype>(animation.size()));
}

}  // namespace zevlon
