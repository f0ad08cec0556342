#pragma once
// What the recording control bar shows. The controller writes the fields; the
// bar redraws on each field's signal.
#include "NebrikShared/Capture/Recording/RecordingDestination.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace NebrikShared {

class RecordingHUDModel : public QObject {
    Q_OBJECT
public:
    struct Config {
        RecordingFormat format = RecordingFormat::mp4;
        std::optional<QString> stopShortcutHint;
        bool showsAudioMeter = false;
        std::optional<QString> annotateHoldSymbol;
        // Drawing cannot be offered in this session, and why (the caption).
        std::optional<QString> annotateUnavailableReason;
        bool cameraAvailable = false;
        bool cameraOn = false;
        // False without a compositor: the effects overlay would record black.
        bool effectsAvailable = true;
    };
    explicit RecordingHUDModel(Config config, QObject* parent = nullptr);

    double elapsed() const { return m_elapsed; }
    void setElapsed(double seconds);
    bool isPaused() const { return m_paused; }
    // Pausing also empties the meter.
    void setPaused(bool paused);
    bool isAnnotating() const { return m_switches.annotating; }
    void setAnnotating(bool on);
    bool isAnnotateAvailable() const { return m_switches.annotateAvailable; }
    void setAnnotateAvailable(bool available);
    bool isEffectsOn() const { return m_switches.effectsOn; }
    void setEffectsOn(bool on);
    bool isCameraOn() const { return m_switches.cameraOn; }
    void setCameraOn(bool on);
    double audioLevel() const { return m_audioLevel; }
    void setAudioLevel(double level);
    // A new peak shows at once; without one the meter falls by 0.72 a report.
    void reportAudioLevel(float level);
    // The sound server is gone: the bar says so in place of the meter, which
    // is emptied.
    bool isSoundLost() const { return m_soundLost; }
    void setSoundLost(bool lost);

    RecordingFormat format() const { return m_config.format; }
    bool showsAudioMeter() const { return m_config.showsAudioMeter; }
    bool cameraAvailable() const { return m_config.cameraAvailable; }
    bool effectsAvailable() const { return m_config.effectsAvailable; }
    const std::optional<QString>& stopShortcutHint() const { return m_config.stopShortcutHint; }

    QString elapsedText() const { return RecordingDestination::durationString(m_elapsed); }
    QString formatBadge() const { return RecordingFormats::rawValue(m_config.format).toUpper(); }
    QString annotateCaption() const;
    QString cameraCaption() const;
    // With the reason when the effects are unavailable.
    QString effectsCaption() const;
    QString pauseCaption() const;
    QString pauseSymbol() const;
    QString cameraSymbol() const;
    QString stopCaption() const;

Q_SIGNALS:
    void elapsedChanged();
    void pausedChanged();
    void annotatingChanged();
    void annotateAvailableChanged();
    void effectsOnChanged();
    void cameraOnChanged();
    void audioLevelChanged();
    void soundLostChanged();

private:
    Config m_config;
    double m_elapsed = 0;
    bool m_paused = false;
    bool m_soundLost = false;
    double m_audioLevel = 0;
    // The bar's toggles, each its own button and independent of the others.
    struct Switches {
        bool annotating = false;
        bool annotateAvailable = true;
        bool effectsOn = false;
        bool cameraOn = false;
    };
    Switches m_switches;
};

// The bar's five-capsule level meter: heights and the level each needs to light.
namespace AudioLevelMeterScale {
inline constexpr std::array<double, 5> kHeights{6, 9, 12, 15, 18};
inline constexpr std::array<double, 5> kThresholds{0.02, 0.08, 0.18, 0.35, 0.6};
inline constexpr double kCapsuleWidth = 3;
inline constexpr double kSpacing = 2;
inline constexpr int kChangeMilliseconds = 80;
int litCount(double level);
}  // namespace AudioLevelMeterScale

}  // namespace NebrikShared
