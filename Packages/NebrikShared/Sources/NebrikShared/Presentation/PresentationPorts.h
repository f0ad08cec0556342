#pragma once
// What the presentation controller drives: one overlay per presented screen,
// its frame, the toolbar, the lens, the effects, menus, toasts and the screen
// capture of snapshots. The program and the harness wire the real windows
// (UI/PresentationWindows); tests give fakes and a manual clock. Rectangles and
// points are global, in points, y up. Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Capture/Recording/RecordingTarget.h"
#include "NebrikShared/Presentation/PresentationPreferences.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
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
}  // namespace Platform

namespace NebrikShared {

class LiveCanvasLogic;
class RecordingEffectsScene;
class PresentationToolbarModel;
struct PresentationToolbarPorts;

// One presented screen: a click-through window over it holding, bottom to
// top, the backdrop, the spotlight wash, the effects and the live canvas.
class PresentationSurfacePort {
public:
    virtual ~PresentationSurfacePort() = default;
    virtual uint32_t displayID() const = 0;
    virtual QRectF frame() const = 0;
    // Takes the screen's new frame; the canvas rescales its ink.
    virtual void setFrame(const QRectF& frame) = 0;
    virtual LiveCanvasLogic& canvas() = 0;
    // The window as the capture knows it; none before it exists.
    virtual std::optional<uint32_t> windowID() const = 0;
    // Takes the pointer (and draws) or lets every click through.
    virtual void setTakesPointer(bool takes) = 0;
    virtual void setAllowsKey(bool allows) = 0;
    virtual bool isKey() const = 0;
    // Takes the keyboard from the window that has it (given back by
    // resignKeyWithoutHiding); nothing while it may not.
    virtual void becomeKey() = 0;
    virtual void resignKeyWithoutHiding() = 0;
    virtual void setCrosshair(bool crosshair) = 0;
    // While the draw modifier is held it draws: the canvas does not also take
    // it for its own (Ctrl selects).
    virtual void setIgnoredModifiers(Qt::KeyboardModifiers modifiers) = 0;
    virtual void applyBackdrop(LiveAnnotationBackdrop backdrop) = 0;
    // The selected ink to the clipboard (and out of the canvas when cut);
    // false when nothing was selected.
    virtual bool copySelection(bool cut) = 0;
    // Ink or a picture from the clipboard; false when it held neither.
    virtual bool pasteClipboard() = 0;
    // Text editing cancelled, drawing off, effects reset, window gone.
    virtual void tearDown() = 0;
    // The effects drawn between the spotlight and the ink (disc, rings, keys).
    virtual RecordingEffectsScene& effectsScene() = 0;
    // The darkening wash with a lit circle around the pointer.
    virtual void setSpotlight(bool on, double radius) = 0;
    // Moves the lit circle (a point of the surface) and shows or hides the wash.
    virtual void updateSpotlight(QPointF at, bool visible) = 0;
    // A point of the desktop (Qt's global coordinates) in the surface, and
    // whether it lies on the surface.
    virtual QPointF fromGlobal(QPointF global) const = 0;
    virtual bool containsGlobal(QPointF global) const = 0;
    // Called by the surface when its canvas opens or closes a text field, and
    // when its ink changes.
    std::function<void()> onTextEditingChange;
    std::function<void()> onDocumentChange;
};

class PresentationFramePort {
public:
    virtual ~PresentationFramePort() = default;
    virtual void setFrame(const QRectF& frame) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual bool isVisible() const = 0;
    virtual void close() = 0;
};

class PresentationToolbarPort {
public:
    virtual ~PresentationToolbarPort() = default;
    std::function<QList<Platform::ScreenInfo>()> allowedScreens;
    std::function<void(QPointF point)> onRightClick;
    std::function<void(std::optional<PresentationToolbarDocking>)> onDockChanged;
    std::function<void(QPointF origin)> onMoved;
    virtual void show(PresentationToolbarModel& model, PresentationToolbarPorts actions,
                      const Platform::ScreenInfo& screen, std::optional<PresentationToolbarDocking> dock) = 0;
    virtual void close() = 0;
    virtual std::optional<Platform::ScreenInfo> hostScreen() const = 0;
    virtual void move(const Platform::ScreenInfo& screen) = 0;
    // Keeps a floating bar inside the screen's work area, moves a docked one to it.
    virtual void keepOn(const Platform::ScreenInfo& screen) = 0;
    virtual void resetPosition() = 0;
    virtual void raise() = 0;
};

class PresentationMagnifierPort {
public:
    virtual ~PresentationMagnifierPort() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual std::optional<uint32_t> windowID() const = 0;
    virtual void setZoom(double zoom) = 0;
    // The screens changed: reload them and put the lens where the pointer is.
    virtual void refresh() = 0;
};

// The cursor, spotlight, click and key effects over the surfaces.
class PresentationEffectsPort {
public:
    virtual ~PresentationEffectsPort() = default;
    // Re-reads the switches and shows what is on over the surfaces.
    virtual void refresh() = 0;
    virtual void stop() = 0;
    virtual void adopt(PresentationSurfacePort& surface) = 0;
    virtual QHash<PresentationEffect, bool> options() const = 0;
};

// A flat pop-up menu of the toolbar's effects and snapshot buttons.
struct PresentationMenuItem {
    QString title;
    // A key shown beside it; none: no key.
    QString key;
    Qt::KeyboardModifiers modifiers;
    std::optional<bool> checked;
    std::function<void()> action;
};

struct PresentationServices {
    Platform::Scheduler* clock = nullptr;
    Platform::UserDefaults* defaults = nullptr;
    // The screens in the system's order, each with its display number.
    std::function<QList<RecordingScreen>()> screens;
    std::function<QPointF()> pointer;
    // Translucent overlays need one; without it nothing is presented.
    std::function<bool()> compositorRunning;
    std::function<std::unique_ptr<PresentationSurfacePort>(const RecordingScreen&)> makeSurface;
    std::function<std::unique_ptr<PresentationFramePort>(const RecordingScreen&)> makeFrame;
    std::function<std::unique_ptr<PresentationToolbarPort>()> makeToolbar;
    std::function<std::unique_ptr<PresentationMagnifierPort>()> makeMagnifier;
    // None: no effects.
    std::shared_ptr<PresentationEffectsPort> effects;
    std::function<void(const QString& text, double seconds)> toast;
    std::function<void(const QString& line)> log;
    // Pops a menu up with its top-left corner at the point; returns when it closed.
    std::function<void(const QList<PresentationMenuItem>& items, QPointF topLeft)> popUpMenu;
    // The height a menu of that many items takes, for its placement.
    std::function<double(int items)> menuHeight;
    // The live context menu of the toolbar at the point; the handler gets the choice.
    std::function<void(const LiveContextMenuContext& context, QPointF topLeft,
                       std::function<void(const LiveContextMenuAction&)> handler)>
        popUpLiveMenu;
    // The screen's picture without the pointer and without our windows but
    // those kept; none on failure. Answers later, on the main thread.
    std::function<void(const RecordingScreen& screen, const QList<uint32_t>& keep,
                       std::function<void(std::optional<QImage>)> done)>
        captureScreen;
    // PNG bytes off the main thread; none on failure. Answers on the main thread.
    std::function<void(const QImage& image, std::function<void(std::optional<QByteArray>)> done)> encodePng;
    // The modifiers held now, as keyboard-event flags.
    std::function<quint64()> currentFlags;
    // A live context menu is open: modifiers and keys stand still.
    std::function<bool()> menuTracking;
    // The window that has our keyboard focus; none when none of ours has it.
    std::function<std::optional<uint32_t>()> focusWindow;
    // Read at each start from the settings record: the draw modifier's flag
    // (none: hold-to-draw off) and the name of the hot key that ends presenting.
    std::function<std::optional<quint64>()> storedDrawModifier;
    std::function<std::optional<QString>()> storedExitHotkey;
    // The key and mouse monitors; off where tests hand the events in.
    bool installsMonitors = true;
};

// Where a menu of height h opens beside a button's rectangle: below it when it
// fits above the bottom of the work area of the screen the rectangle is on (or
// above 0 off every screen), else above it. Without a rectangle, at the pointer.
QPointF presentationMenuOrigin(std::optional<QRectF> near, double menuHeight, QPointF pointer,
                               const QList<Platform::ScreenInfo>& screens);

namespace PresentationSnapshot {
struct OwnedWindow {
    uint32_t id = 0;
    int64_t pid = -1;
};
// Our windows, in the given order, that are not kept.
QList<uint32_t> windowsToExclude(const QList<OwnedWindow>& windows, int64_t ourPID, const QList<uint32_t>& keep);
}  // namespace PresentationSnapshot

}  // namespace NebrikShared
