// The chart's side of finer points for a zoomed view: when it asks for them,
// what it draws meanwhile, and the note that says the picture is coarse.
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>

#include "chart/chart_widget.h"
#include "chart/pointer_readout.h"

namespace zevlon {

namespace {

constexpr int kNoteInset = 4;
constexpr int kNotePadding = 3;

}  // namespace

ViewBox ChartWidget::CurrentView() const {
    const Layout& layout = CurrentLayout();
    return {layout.x.lo, layout.x.hi, layout.y.lo, layout.y.hi};
}

const PointStore& ChartWidget::DrawnStore() const { return detail_.StoreFor(CurrentView(), series_.Store()); }

// The device pixels the curve is drawn on, as PaintSeries maps them.
bool ChartWidget::NeedsDetail() const {
    const QRect& wall = CurrentLayout().wall;
    const double ratio = devicePixelRatioF();
    return !ZoomDetail::Resolves(DrawnStore(), CurrentView(), (wall.right() - wall.left()) * ratio,
                                 (wall.bottom() - wall.top()) * ratio);
}

void ChartWidget::ScheduleDetailCheck() {
    if (detailCheckQueued_) return;
    detailCheckQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            detailCheckQueued_ = false;
            CheckDetail();
        },
        Qt::QueuedConnection);
}

// Only a zoom or a pan takes a view past the cells: the whole range of a
// store is what its cells are made for.
void ChartWidget::CheckDetail() {
    const ViewBox view = CurrentView();
    const QRect& wall = CurrentLayout().wall;
    const double ratio = devicePixelRatioF();
    if (IsZoomed() && detail_.ShouldAsk(view, series_.Store(), (wall.right() - wall.left()) * ratio,
                                        (wall.bottom() - wall.top()) * ratio)) {
        update();
        emit DetailNeeded(view);
        return;
    }
    // The view moved on to one its store draws truly: the wait is over.
    if (detail_.Pending() && !detail_.AskedFor(view)) {
        detail_.ForgetRequest();
        update();
        emit DetailCancelled();
    }
}

void ChartWidget::DeliverDetail(const ViewBox& view, PointStore&& store) {
    if (store.Mode() != series_.Store().Mode()) return;
    if (detail_.Deliver(view, std::move(store))) {
        InvalidateLayout();
        update();
    }
}

// The note shows whole per cent: a repaint only when that changes.
void ChartWidget::SetDetailProgress(double fraction) {
    if (!detail_.Pending()) return;
    const std::optional<double> shown = detail_.Progress();
    const auto percent = [](double f) { return static_cast<int>(f * 100); };
    detail_.SetProgress(fraction);
    if (shown && percent(*shown) == percent(fraction)) return;
    update();
}

void ChartWidget::CancelDetail() {
    if (!detail_.Pending()) return;
    detail_.Cancel();
    update();
    emit DetailCancelled();
}

void ChartWidget::ForgetDetailRequest() {
    detail_.ForgetRequest();
    update();
}

void ChartWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && detail_.Pending()) {
        CancelDetail();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChartWidget::SetNote(const QString& text) {
    if (text == note_) return;
    note_ = text;
    update();
}

// "уточняется… 40 %" (or the chart's note) in the plot's top left corner,
// where the pointer readout does not go unless the pointer is there.
void ChartWidget::PaintDetailNote(QPainter& painter) const {
    if (!detail_.Pending() && note_.isEmpty()) return;
    QString text = note_;
    if (detail_.Pending()) {
        text = QStringLiteral("уточняется…");
        if (const std::optional<double> progress = detail_.Progress())
            text += QStringLiteral(" %1 %").arg(static_cast<int>(*progress * 100));
    }
    const QFontMetrics metrics(labelFont_);
    const QRect& wall = CurrentLayout().wall;
    const QSize size(metrics.horizontalAdvance(text) + 2 * kNotePadding, metrics.height() + 2 * kNotePadding);
    const QRect box(wall.topLeft() + QPoint(kNoteInset, kNoteInset), size);
    zevlon::PaintPointerReadout(painter, box, text, labelFont_);
}

}  // namespace zevlon
