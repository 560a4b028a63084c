// Playback of the accepted run: «Воспроизвести» (Space on either chart, or
// the command menu) moves the moment marked on both charts along the run in
// time, and a ball along a vertical z axis in a small window of its own
// beside the charts, at ×0.1 to ×10 of real time, with pause, a time slider
// to scrub and the state in words. The window also saves the playback as an
// animated PNG. The run's time comes from simulation/playback.h, by a clock
// that tests replace.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "simulation/playback.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace zevlon {

class MainWindow;

// The steady clock of the machine.
class SteadyPlaybackClock : public PlaybackClock {
public:
    double Seconds() const override;
};

// A vertical z axis from the run's lowest to its highest z with the ball at
// its place.
class BallAxis : public QWidget {
    Q_OBJECT
public:
    explicit BallAxis(QWidget* parent = nullptr);
    void SetRange(double lo, double hi, const QString& decimalSeparator);
    void SetBall(std::optional<double> z);
    std::optional<double> Ball() const { return z_; }
    // The ball's centre in the widget, for tests; meaningful with a ball.
    int BallY() const { return YOf(z_.value_or(lo_)); }
    QSize sizeHint() const override { return {90, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int YOf(double z) const;
    void Describe();

    double lo_ = 0, hi_ = 1;
    QString separator_ = QStringLiteral(".");
    std::optional<double> z_;
};

class PlaybackWindow : public QWidget {
    Q_OBJECT
public:
    explicit PlaybackWindow(MainWindow& form);
    ~PlaybackWindow() override;

    // Tests give a clock of their own; playback starts again, paused.
    void SetClock(const PlaybackClock& clock);
    // A new run is shown (or none): playback paused at its start.
    void RunShown();

    bool CanPlay() const;
    // Space: opens the window and plays, or pauses.
    void TogglePlay();
    void Play();
    void Pause();
    void Seek(double time);
    void SetSpeed(double speed);
    const Playback& State() const { return *playback_; }
    // What the clock says now reaches the marker, the ball, the slider and
    // the state; the window's timer calls it while playing.
    void Tick();
    QString StateText() const;
    BallAxis& Axis() { return *axis_; }
    // Saves the playback as an animated PNG (asks for the file).
    void SaveAnimation();

private:
    void Build();
    void AddCommands();
    void Restart();
    void ShowTime(double time);

    MainWindow& form_;
    SteadyPlaybackClock steady_;
    const PlaybackClock* clock_ = &steady_;
    std::unique_ptr<Playback> playback_;
    BallAxis* axis_;
    QPushButton* playButton_;
    QComboBox* speeds_;
    QSlider* slider_;
    QLabel* state_;
    QPushButton* saveButton_;
    QTimer* timer_;
};

}  // namespace zevlon
