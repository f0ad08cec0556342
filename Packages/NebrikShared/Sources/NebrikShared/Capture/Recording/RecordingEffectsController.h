#pragma once
// The effects a recording can show over the recorded region (cursor spotlight,
// click ripple, key display, dimmed spotlight): their titles, user-defaults
// keys, symbols and tags, and the controller that shows the switched-on ones
// in a click-through overlay over the region, fed by a 60 Hz pointer timer,
// the clicks and the keys typed anywhere. A second controller in a
// process-wide slot is the preview shown while a region is armed. Main thread.
#include "NebrikShared/Capture/Annotation/Live/LiveAnnotationTool.h"
#include "NebrikShared/Capture/Recording/RecordingEffectsScene.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class Scheduler;
class UserDefaults;
class WindowStack;
}  // namespace Platform

namespace NebrikShared {

// Arming shows the preview above the region overlay; recording shows the
// overlay below the recording's chrome.
enum class RecordingEffectsStage { arming, recording };

// The overlay window over the region: a backdrop, the dimmed spotlight and the
// effects scene, bottom to top. Positions are the view's (top-left origin).
class RecordingEffectsSurface {
public:
    virtual ~RecordingEffectsSurface() = default;
    virtual RecordingEffectsScene& scene() = 0;
    // `region` in global points, y up.
    virtual void move(const QRectF& region) = 0;
    virtual void setShown(bool shown) = 0;
    virtual QSizeF size() const = 0;
    // A point of the desktop (Qt's global coordinates) in the view.
    virtual QPointF fromGlobal(QPointF global) const = 0;
    virtual std::optional<uint32_t> windowID() const = 0;
    virtual void setDimOn(bool on) = 0;
    virtual void updateDim(QPointF at, bool visible, double radius) = 0;
    virtual void setBackdrop(LiveAnnotationBackdrop backdrop) = 0;
};

// Where the effects come from: the pointer, the clicks and the keys.
class RecordingEffectsSources {
public:
    virtual ~RecordingEffectsSources() = default;
    // Qt's global coordinates.
    virtual QPointF pointer() const = 0;
    // Each press with its position (Qt's global coordinates) and its X time;
    // one press may come twice (from the desktop and from our own window).
    virtual bool startClicks(std::function<void(QPointF at, quint32 time)> handler) = 0;
    virtual void stopClicks() = 0;
    // False where the keys typed in other programs cannot be watched.
    virtual bool startKeys(std::function<void(const QString& label, bool isPlain)> handler) = 0;
    virtual void stopKeys() = 0;
    virtual std::unique_ptr<RecordingEffectsSurface> makeSurface(const QRectF& region, RecordingEffectsStage stage) = 0;

    // The desktop's (UI/RecordingEffectsOverlay.cpp), one set per controller;
    // its surfaces join `stack`.
    static std::unique_ptr<RecordingEffectsSources> makeDesktop(Platform::Scheduler& scheduler,
                                                                Platform::WindowStack& stack);
};

// What a controller works with; tests give their own.
struct RecordingEffectsServices {
    RecordingEffectsSources* sources = nullptr;    // the desktop's, of its own, when null
    Platform::Scheduler* scheduler = nullptr;      // required
    Platform::UserDefaults* defaults = nullptr;    // the standard ones when null
    std::optional<BuildTarget> target;             // the running build's when unset
    Platform::WindowStack* windowStack = nullptr;  // required where sources is null
};

class RecordingEffectsController {
public:
    // In this order; `tag` is the position.
    enum class Effect { spotlight, ripple, keyDisplay, dimSpotlight };

    struct Options {
        bool spotlight = false;
        bool ripple = false;
        bool keyDisplay = false;
        bool dimSpotlight = false;
        bool operator==(const Options&) const = default;
        bool& operator[](Effect effect);
        bool operator[](Effect effect) const;
        bool any() const { return spotlight || ripple || keyDisplay || dimSpotlight; }
    };

    static QList<Effect> allCases();
    // The build's effects in case order: the key display only in direct builds.
    static QList<Effect> offered(const BuildTarget& target = BuildTarget::current());

    static QString titleKey(Effect effect);
    // The localised title.
    static QString title(Effect effect);
    // The user-defaults bool of the effect's switch: "recording.effects.<case>".
    static QString prefKey(Effect effect);
    // The icon map's name of its symbol.
    static QString symbol(Effect effect);
    static int tag(Effect effect) { return int(effect); }
    // The effects an overlay of the stage loads: never the key display while arming.
    static QList<Effect> running(RecordingEffectsStage stage, const BuildTarget& target = BuildTarget::current());
    struct MenuEntry {
        QString title;
        bool isOn = false;
        int tag = 0;
    };
    static QList<MenuEntry> menuEntries(const Options& options, const BuildTarget& target = BuildTarget::current());
    // none → dim → whiteboard → blackboard → none.
    static LiveAnnotationBackdrop nextBackdrop(LiveAnnotationBackdrop backdrop);
    // The dimmed spotlight's radius: the presentation's, 60 … 400, 150 unset.
    static double spotlightRadius(const Platform::UserDefaults& defaults);

    using Environment = RecordingEffectsServices;
    explicit RecordingEffectsController(Environment environment);
    ~RecordingEffectsController();
    RecordingEffectsController(const RecordingEffectsController&) = delete;
    RecordingEffectsController& operator=(const RecordingEffectsController&) = delete;

    const Options& options() const { return m_options; }
    // After prepare() and every toggle().
    std::function<void()> onOptionsChange;
    RecordingEffectsStage stage() const { return m_stage; }
    bool isShown() const { return m_surface != nullptr; }
    RecordingEffectsSurface* surface() const { return m_surface.get(); }
    // The overlay's window, for the recording to keep in its picture.
    std::optional<uint32_t> overlayWindowID() const;
    LiveAnnotationBackdrop backdrop() const { return m_backdrop; }
    bool isPaused() const { return m_paused; }
    bool isFollowingPointer() const { return m_tick.isValid(); }
    bool isWatchingClicks() const { return m_clicks; }
    bool isWatchingKeys() const { return m_keys; }

    // `region` in global points, y up. Shows the overlay and loads the
    // switches of the stage; nothing when shown already.
    void prepare(const QRectF& region, RecordingEffectsStage stage);
    // Flips an offered effect and stores it.
    void toggle(Effect effect);
    // Pausing stops the key display; the pointer and clicks go on.
    void setPaused(bool paused);
    // Everything off and the overlay gone; it can be prepared again.
    void close();
    void follow(const QRectF& region);
    void cycleBackdrop();
    void setBackdrop(LiveAnnotationBackdrop backdrop);

    // The armed preview of the pre-start bar, in its process-wide slot.
    static RecordingEffectsController* armedPreview();
    // Shows the preview when some arming effect is on, else ends it.
    static void showArmedPreview(const QRectF& region, Environment environment);
    static void updateArmedPreview(const QRectF& region);
    static void suspendArmedPreview();
    static void resumeArmedPreview(const QRectF& region);
    // Reloads the switches; ends the preview when none is on any more.
    static void refreshArmedPreview(const QRectF& region, Environment environment);
    static void endArmedPreview();

    // One pointer step and one press: public for the tests' manual clock.
    void tick();
    void handleClick(QPointF at, quint32 time);

private:
    void applySources();
    void scheduleTick();
    void stopTick();
    RecordingEffectsSources& sources() const;
    Platform::Scheduler& scheduler() const;
    Platform::UserDefaults& defaults() const;
    BuildTarget target() const;

    Environment m_environment;
    mutable std::unique_ptr<RecordingEffectsSources> m_desktop;
    Options m_options;
    RecordingEffectsStage m_stage = RecordingEffectsStage::recording;
    std::unique_ptr<RecordingEffectsSurface> m_surface;
    LiveAnnotationBackdrop m_backdrop = LiveAnnotationBackdrop::none;
    Platform::ScheduledAction m_tick;
    bool m_clicks = false;
    bool m_keys = false;
    std::optional<quint32> m_lastClickTime;
    bool m_paused = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
