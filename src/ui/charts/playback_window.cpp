/*
 * Plays a finished run back in time: a Playback object turns clock readings into run time, and
 * Tick carries that time to the charts' marker, the ball, the slider and the text. Buttons,
 * shortcuts, slider and speed list all end in Play, Pause, Seek or SetSpeed, which change the
 * Playback and then call Tick, so the display has a single source. The timer merely repeats Tick
 * while playing. Restart replaces the Playback whenever the run or the clock changes, and has to
 * run once before any of those methods, since they use playback_ unchecked.
 */
#include "ui/charts/playback_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "chart/chart_widget.h"
#include "ui/charts/moment_marker.h"
#include "ui/charts/playback_animation.h"
#include "ui/files/result_commands.h"
#include "ui/form/command_registry.h"
#include "ui/form/main_window.h"

namespace zevlon {

namespace {

constexpr int kSliderSteps = 1000;
// A frame at 60 a second; between frames nothing runs.
constexpr int kFrameMilliseconds = 16;
constexpr double kSpeeds[] = {0.1, 0.25, 0.5, 1, 2, 5, 10};

QString Decimal(double value, int decimals, const MainWindow& form) {
    QString text = QString::number(value, 'f', decimals);
    text.replace(QLatin1Char('.'), QString::fromStdString(form.DecimalSeparator()));
    return text;
}

}  // namespace

// Casting to a floating-point duration keeps the fractions of a second. The epoch is arbitrary, so
// only differences between readings mean anything.
double SteadyPlaybackClock::Seconds() const {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// --- the ball on its axis ----------------------------------------------------------

BallAxis::BallAxis(QWidget* parent) : QWidget(parent) {
    setMinimumSize(70, 160);
    setAccessibleName(QStringLiteral("Шарик на оси z"));
    Describe();
}

// A run whose z never changes gives hi equal to lo; the axis is then made one unit long, as YOf
// divides by its length.
void BallAxis::SetRange(double lo, double hi, const QString& decimalSeparator) {
    lo_ = lo;
    hi_ = hi > lo ? hi : lo + 1;
    separator_ = decimalSeparator;
    Describe();
    update();
}

void BallAxis::SetBall(std::optional<double> z) {
    z_ = z;
    Describe();
    update();
}

// What a screen reader says in place of the picture: where the ball is on
// the axis drawn.
void BallAxis::Describe() {
    const auto number = [this](double value) { return QString::number(value, 'g', 4).replace('.', separator_); };
    const QString axis = QStringLiteral("ось от %1 до %2").arg(number(lo_), number(hi_));
    setAccessibleDescription(z_ ? QStringLiteral("z = %1; ").arg(number(*z_)) + axis
                                : QStringLiteral("шарика нет; ") + axis);
}

// Pixels grow downwards while z grows upwards, hence the subtraction from the height. In a widget
// 260 high the lowest z lands at 246, the highest at 14 and the middle at 260 - 14 - 116 = 130.
int BallAxis::YOf(double z) const {
    constexpr int kMargin = 14;
    const double fraction = (z - lo_) / (hi_ - lo_);
    return height() - kMargin - static_cast<int>(std::lround(fraction * (height() - 2 * kMargin)));
}

void BallAxis::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(rect(), palette().window());
    const int x = width() / 3;
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(x, 8, x, height() - 8);
    painter.drawLine(x, 8, x - 4, 16);  // the axis points up, as z does
    painter.drawLine(x, 8, x + 4, 16);
    painter.drawText(QPoint(x - 16, 18), QStringLiteral("z"));
    const int top = YOf(hi_), bottom = YOf(lo_);
    const auto label = [this](double value) { return QString::number(value, 'g', 3).replace('.', separator_); };
    painter.drawText(QPoint(x + 8, top + 4), label(hi_));
    painter.drawText(QPoint(x + 8, bottom + 4), label(lo_));
    painter.drawLine(x - 3, top, x + 3, top);
    painter.drawLine(x - 3, bottom, x + 3, bottom);
    if (!z_) return;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(220, 30, 30));
    painter.drawEllipse(QPointF(x, BallY()), 7, 7);
}

// --- the window ------------------------------------------------------------------

PlaybackWindow::PlaybackWindow(MainWindow& form) : QWidget(&form, Qt::Tool), form_(form) {
    setWindowTitle(QStringLiteral("Воспроизведение"));
    setAccessibleName(QStringLiteral("Воспроизведение"));
    timer_ = new QTimer(this);
    timer_->setInterval(kFrameMilliseconds);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
    Build();
    AddCommands();
    Restart();
}

// Space on either chart, and the form's command menu.
void PlaybackWindow::AddCommands() {
    // One command for each chart, since a shortcut belongs to its owner widget. These toggle,
    // while the ownerless menu command below only plays, so choosing it during playback does not
    // pause.
    for (ChartWidget* chart : {form_.Chart1, form_.Chart2}) {
        form_.Registry().Add({.Text = QStringLiteral("Воспроизвести"),
                              .Shortcut = QKeySequence(Qt::Key_Space),
                              .Run = [this] { TogglePlay(); },
                              .Enabled = [this] { return CanPlay(); },
                              .Owner = chart,
                              .Help = QStringLiteral("движение шарика во времени по обоим графикам; снова — пауза")});
    }
    form_.Registry().Add({.Text = QStringLiteral("Воспроизведение…"),
                          .Run = [this] { Play(); },
                          .Enabled = [this] { return CanPlay(); },
                          .Help = QStringLiteral("окно воспроизведения: скорость, ползунок времени, анимация PNG")});
}

PlaybackWindow::~PlaybackWindow() = default;

void PlaybackWindow::Build() {
    axis_ = new BallAxis(this);
    playButton_ = new QPushButton(QStringLiteral("Воспроизвести"), this);
    connect(playButton_, &QPushButton::clicked, this, [this] { TogglePlay(); });
    speeds_ = new QComboBox(this);
    speeds_->setAccessibleName(QStringLiteral("Скорость воспроизведения"));
    for (const double speed : kSpeeds)
        speeds_->addItem(QStringLiteral("×") + QString::number(speed).replace(QLatin1Char('.'), QLatin1Char(',')),
                         speed);
    // The index points into kSpeeds and must follow it if the list changes. Filling and selecting
    // come before the connection: both emit currentIndexChanged, and SetSpeed would then use
    // playback_ while it is still null during construction.
    speeds_->setCurrentIndex(3);  // ×1
    connect(speeds_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetSpeed(speeds_->itemData(index).toDouble()); });
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, kSliderSteps);
    slider_->setAccessibleName(QStringLiteral("Время воспроизведения"));
    // The product is a double before the division, so no fraction is lost: 250 on a 20 s run seeks
    // to 5 s.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int value) { Seek(playback_->Duration() * value / kSliderSteps); });
    state_ = new QLabel(this);
    saveButton_ = new QPushButton(QStringLiteral("Сохранить анимацию…"), this);
    connect(saveButton_, &QPushButton::clicked, this, [this] { form_.Commands().Run([this] { SaveAnimation(); }); });

    auto* controls = new QVBoxLayout;
    controls->addWidget(playButton_);
    // On Linux a screen reader names a combo box by its text and hears its
    // caption through the label's buddy relation.
    auto* speedCaption = new QLabel(QStringLiteral("Скорость"), this);
    speedCaption->setBuddy(speeds_);
    controls->addWidget(speedCaption);
    controls->addWidget(speeds_);
    controls->addWidget(slider_);
    controls->addWidget(state_);
    controls->addStretch();
    controls->addWidget(saveButton_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(axis_);
    layout->addLayout(controls);
}

// Only the address is kept, so the clock must live as long as the window uses it. The restart is
// needed because the present Playback was built on the former clock.
void PlaybackWindow::SetClock(const PlaybackClock& clock) {
    clock_ = &clock;
    Restart();
}

void PlaybackWindow::RunShown() { Restart(); }

// The last point's T is taken as the duration, which relies on points in time order; with no run
// it is 0. The chosen speed carries over to the new Playback, and the very first call starts at 1,
// matching the ×1 preselected in the list.
void PlaybackWindow::Restart() {
    timer_->stop();
    const MomentMarker& marker = form_.Marker();
    const double duration = marker.HasRun() ? marker.Trace().Points().back().T : 0;
    const double speed = playback_ ? playback_->Speed() : 1;
    playback_ = std::make_unique<Playback>(*clock_, duration);
    playback_->SetSpeed(speed);
    if (marker.HasRun()) {
        double lo = marker.Trace().Points().front().Z, hi = lo;
        for (const TrajectoryPoint& p : marker.Trace().Points()) {
            lo = std::min(lo, p.Z);
            hi = std::max(hi, p.Z);
        }
        axis_->SetRange(lo, hi, QString::fromStdString(form_.DecimalSeparator()));
    }
    axis_->SetBall(std::nullopt);
    // The buttons and the slider are enabled or disabled only here, so RunShown has to be called
    // once RunInProgress() is false again, or they stay disabled.
    playButton_->setEnabled(CanPlay());
    saveButton_->setEnabled(CanPlay());
    slider_->setEnabled(CanPlay());
    // ShowTime rather than Tick: a restart resets the slider and the text but marks no moment on
    // the charts and places no ball.
    ShowTime(0);
}

bool PlaybackWindow::CanPlay() const { return form_.Marker().HasRun() && !form_.RunInProgress(); }

void PlaybackWindow::TogglePlay() {
    if (playback_->Playing()) {
        Pause();
    } else {
        Play();
    }
}

void PlaybackWindow::Play() {
    if (!CanPlay()) return;
    // Placed only when opening, so a window already moved by the user stays put.
    if (!isVisible()) {
        // Beside the time chart, on its left where the screen allows.
        const QRect chart(form_.Chart1->mapToGlobal(QPoint(0, 0)), form_.Chart1->size());
        const QSize size = sizeHint();
        QPoint at(chart.left() - size.width() - 8, chart.top());
        if (const QScreen* screen = form_.screen()) {
            const QRect free = screen->availableGeometry();
            // The inner max keeps the upper bound from falling below the lower one on a screen
            // smaller than the window, which std::clamp does not allow. With the chart at 50, a
            // window 250 wide and a screen starting at 0, 50 - 250 - 8 = -208 becomes 0.
            at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() - size.width())));
            at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() - size.height())));
        }
        move(at);
        show();
    }
    playback_->Play();
    timer_->start();
    // Shows the first moment at once instead of a timer interval later. It comes after the timer's
    // start so that it can stop the timer again if nothing is playing.
    Tick();
}

void PlaybackWindow::Pause() {
    playback_->Pause();
    timer_->stop();
    Tick();
}

void PlaybackWindow::Seek(double time) {
    playback_->Seek(time);
    Tick();
}

void PlaybackWindow::SetSpeed(double speed) {
    playback_->SetSpeed(speed);
    // The list shows the speed however it was set.
    const QSignalBlocker quiet(speeds_);
    // Exact comparison works because the items hold the very doubles of kSpeeds. A speed outside
    // the list leaves the selection as it was. Without the blocker above, selecting an item would
    // call SetSpeed again.
    for (int i = 0; i < speeds_->count(); ++i)
        if (speeds_->itemData(i).toDouble() == playback_->Speed()) speeds_->setCurrentIndex(i);
    Tick();
}

// The timer stops here when playback is no longer running, as at the end of the run, and this last
// call still updates everything shown.
void PlaybackWindow::Tick() {
    const double time = playback_->Time();
    if (!playback_->Playing()) timer_->stop();
    if (form_.Marker().HasRun()) {
        form_.Marker().MarkTime(time);
        // The ball takes the z of the trace point the marker chose, not a value between points, so
        // it agrees with the marks on the charts. Should no point be marked, the first one serves.
        const std::size_t index = form_.Marker().Index().value_or(0);
        axis_->SetBall(form_.Marker().Trace().Points()[index].Z);
    }
    ShowTime(time);
}

void PlaybackWindow::ShowTime(double time) {
    {
        // Without the blocker setValue would call Seek and pull the time to the nearest slider
        // step: in a 20 s run 5.013 s gives step 251, which reads back as 5.02 s.
        const QSignalBlocker quiet(slider_);
        const double duration = playback_->Duration();
        slider_->setValue(duration > 0 ? static_cast<int>(std::lround(time / duration * kSliderSteps)) : 0);
    }
    playButton_->setText(playback_->Playing() ? QStringLiteral("Пауза") : QStringLiteral("Воспроизвести"));
    state_->setText(StateText());
}

QString PlaybackWindow::StateText() const {
    if (!form_.Marker().HasRun()) return QStringLiteral("нет кривых");
    const double time = playback_->Time();
    // Playing is tested first, so the end is reported only once playback has stopped; any other
    // stopped time counts as a pause.
    const QString state = playback_->Playing()            ? QStringLiteral("воспроизведение")
                          : time >= playback_->Duration() ? QStringLiteral("конец")
                                                          : QStringLiteral("пауза");
    return QStringLiteral("%1\nt = %2 из %3\n×%4")
        .arg(state, Decimal(time, 2, form_), Decimal(playback_->Duration(), 2, form_),
             QString::number(playback_->Speed()).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// Paused first, because painting the frames moves the same marker that a timer tick would move.
// The frame times are worked out when the callback runs, from the speed then set, so the animation
// follows the chosen speed. The closing Tick brings marker, ball and slider back to the paused
// time.
void PlaybackWindow::SaveAnimation() {
    if (!CanPlay()) return;
    Pause();
    form_.Results().SaveAnimation([this] {
        return PlaybackAnimationPng(form_, FrameTimes(playback_->Duration(), playback_->Speed(),
                                                      kAnimationFramesPerSecond, kAnimationMaxFrames));
    });
    Tick();
}

}  // namespace zevlon
