#pragma once
// The options of the bar shown beside a chosen region before a recording
// starts. Every assignment is written to storage at once (the settings record,
// or the user defaults for the format, the pin choice and the effects), so
// whatever starts the recording reads the latest choices from there. One
// signal per field, emitted once the field holds its new value (before it is
// written to storage) and only when it changes. Main thread only.
//
// Switching the camera on asks whether a camera can be used; the answer comes
// back on the main thread, and a refusal beeps once and switches the camera
// off again. A pending answer keeps a model made by create() alive.
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsController.h"
#include "NebrikShared/Shared/Settings/SettingsStore.h"

#include <QFlags>
#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace Platform {
class UserDefaults;
}

namespace NebrikShared {

class RecordingArmedModel final : public QObject, public std::enable_shared_from_this<RecordingArmedModel> {
    Q_OBJECT
public:
    static inline const QString pinAfterGIFKey = QStringLiteral("recording.pinAfterGIF");
    using Effects = std::map<RecordingEffectsController::Effect, bool>;

    struct Services {
        // Whether a camera can be used; `done` on the main thread. The camera
        // controller's check unless a test gives another.
        std::function<void(std::function<void(bool)> done)> cameraCheck;
        // The toolkit's beep unless a test gives another.
        std::function<void()> beep;
        // The effects offered; the running build's unless given.
        std::optional<QList<RecordingEffectsController::Effect>> offeredEffects;
        // Whether a compositor runs (the effects' overlay records black
        // without one); the desktop's unless a test gives another.
        std::function<bool()> compositorRunning;
    };

    static std::shared_ptr<RecordingArmedModel> create(Platform::UserDefaults& defaults, Services services = {});
    RecordingArmedModel(Platform::UserDefaults& defaults, Services services);
    ~RecordingArmedModel() override;

    RecordingFormat format() const { return m_format; }
    void setFormat(RecordingFormat format);
    bool pinAfterGIF() const { return is(Switch::pinAfterGIF); }
    void setPinAfterGIF(bool pin);
    qint64 fps() const { return m_fps; }
    void setFps(qint64 fps);
    qint64 gifFPS() const { return m_gifFPS; }
    void setGifFPS(qint64 fps);
    qint64 scale() const { return m_scale; }
    void setScale(qint64 scale);
    bool showsCursor() const { return is(Switch::showsCursor); }
    void setShowsCursor(bool shows);
    qint64 countdown() const { return m_countdown; }
    void setCountdown(qint64 seconds);
    bool systemAudio() const { return is(Switch::systemAudio); }
    void setSystemAudio(bool on);
    bool mic() const { return is(Switch::mic); }
    void setMic(bool on);
    bool camera() const { return is(Switch::camera); }
    // Also an assignment of the value already there asks again.
    void setCamera(bool on);
    // False without a compositor: the effects show unavailable.
    bool effectsAvailable() const;
    // One entry per offered effect.
    const Effects& effects() const { return m_effects; }
    // Writes the entries that differ from the current ones, then tells effectsAssigned.
    void setEffects(const Effects& effects);
    // An effect's entry, false when missing.
    bool effect(RecordingEffectsController::Effect effect) const;
    // A copy of the effects with one entry set, assigned.
    void setEffect(RecordingEffectsController::Effect effect, bool on);

Q_SIGNALS:
    void formatChanged();
    void pinAfterGIFChanged();
    void fpsChanged();
    void gifFPSChanged();
    void scaleChanged();
    void showsCursorChanged();
    void countdownChanged();
    void systemAudioChanged();
    void micChanged();
    void cameraChanged();
    void effectsChanged();
    // The camera switch as the host hears it: true once a camera can be used,
    // false on every assignment of false.
    void cameraSwitched(bool on);
    // After every assignment of the effects, even one that wrote nothing.
    void effectsAssigned();

private:
    // The camera controller's check on the desktop's cameras and its beep (CaptureToolkit.cpp).
    static Services standardServices();
    // Loads the record, changes one field, saves it.
    void writeRecord(const std::function<void(AppSettings&)>& change);
    void cameraAnswered(bool usable);

    Platform::UserDefaults& m_defaults;
    SettingsStore m_store;
    Services m_services;
    RecordingFormat m_format = RecordingFormat::mp4;
    qint64 m_fps = 30;
    qint64 m_gifFPS = 10;
    qint64 m_scale = 2;
    qint64 m_countdown = 3;
    // The bar's on/off options, each stored and toggled on its own.
    enum class Switch : unsigned {
        pinAfterGIF = 1u << 0,
        showsCursor = 1u << 1,
        systemAudio = 1u << 2,
        mic = 1u << 3,
        camera = 1u << 4,
    };
    bool is(Switch s) const { return m_switches.testFlag(s); }
    // The switch takes the value and its signal tells of a change, before storage is written.
    template <typename Signal>
    void publishSwitch(Switch s, bool on, Signal signal);
    QFlags<Switch> m_switches = Switch::showsCursor;
    Effects m_effects;
};

}  // namespace NebrikShared
