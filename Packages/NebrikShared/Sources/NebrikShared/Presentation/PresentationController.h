#pragma once
// Presentation mode: drawing on the live screen. While active it keeps one
// click-through overlay per presented screen (the pointer's, or all of them),
// a frame around each while drawing, the toolbar, the optional lens and the
// effects, and watches the keyboard: letters pick tools, Escape stops drawing,
// the draw modifier draws while held and a quick tap of it switches drawing.
//
// Every start, stop, mode, scope and screen change and every switch of the
// lens ends with the change announcement (the didChange signal), which a
// running recording listens to, reading isActive and overlayWindowIDs.
//
// The windows come through the host's ports (PresentationPorts.h); without a
// host, or without a compositing window manager, a start presents nothing.
// The controller is the front over its parts: the presented screens and their
// surfaces (PresentationSurfaceSet), the toolbar window
// (PresentationToolbarKeeper), the keyboard (PresentationKeyboard), the menus
// (PresentationMenus), the remembered tool (PresentationToolMemory) and the
// snapshots (PresentationSnapshots).
// Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"
#include "NebrikShared/Capture/Kit/PresentationModePort.h"
#include "NebrikShared/Presentation/PresentationKeyboard.h"
#include "NebrikShared/Presentation/PresentationMenus.h"
#include "NebrikShared/Presentation/PresentationPorts.h"
#include "NebrikShared/Presentation/PresentationSnapshots.h"
#include "NebrikShared/Presentation/PresentationSurfaceSet.h"
#include "NebrikShared/Presentation/PresentationToolMemory.h"
#include "NebrikShared/Presentation/PresentationToolbarKeeper.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"
#include "Platform/Input/KeyboardEvent.h"

#include <QList>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

namespace NebrikShared {

class PresentationController final : public QObject, public LiveContextMenuHost, public PresentationModePort {
    Q_OBJECT
public:
    using Mode = PresentationInputMode;

    // The capture toolkit's controller; the program stops when none was made.
    static PresentationController& shared();
    // The name of the change announcement (the didChange signal) where it is
    // told outside the process.
    static const char* didChangeName() { return "app.nebrik.presentation.didChange"; }

    // The capture toolkit makes the program's; tests make their own.
    explicit PresentationController(QObject* parent = nullptr);
    ~PresentationController() override;

    // The windows, clock and store it works with; before the first start.
    void setServices(PresentationServices host);
    const PresentationServices& services() const { return m_host; }

    bool isActive() const override { return m_active; }
    Mode mode() const { return m_mode; }
    // The presentation overlays' windows in display order, then the lens's.
    QList<uint32_t> overlayWindowIDs() const override { return m_overlayWindowIDs; }
    // Through didChange.
    QMetaObject::Connection observeChanges(QObject* receiver, std::function<void()> changed) override
    {
        return connect(this, &PresentationController::didChange, receiver, std::move(changed));
    }

    // The physical flag of the key that draws while held; none: hold-to-draw off.
    std::optional<quint64> drawModifier;
    std::function<void()> onStateChange;
    // The PNG of each snapshot, to its one owner, once snapshotTaken's
    // listeners have heard of it. With neither, a snapshot goes nowhere and
    // says so.
    void setOnSnapshot(std::function<void(const QByteArray& png)> onSnapshot) { m_onSnapshot = std::move(onSnapshot); }
    std::optional<QString> exitHotkeyName() const { return m_toolbarModel.exitHotkey(); }
    void setExitHotkeyName(const std::optional<QString>& name);

    // With no argument the stored start mode; an active one only switches to drawing.
    void start(std::optional<bool> annotating = std::nullopt);
    void stop();
    void toggle();
    void toggleAnnotate();
    // "menu.presentStop" while active, else "menu.present".
    QString menuTitleKey() const;

    // Scope and modes.
    void setScope(PresentationScope scope);
    void toggleScope();
    void setMode(Mode mode);

    // Toolbar actions.
    void selectTool(LiveAnnotationTool tool);
    void selectColor(const NebrikAnnotation::RGBAColor& color);
    void cycleColor(bool backward);
    void undo();
    void redo();
    void clearAll();
    void setBackdrop(LiveAnnotationBackdrop backdrop);
    void cycleBackdrop();
    void toggleMagnifier();
    void setMagnifier(bool on, bool persist);
    void presentEffectsMenu(std::optional<QRectF> near);
    void presentSnapshotMenu(std::optional<QRectF> near);
    void presentToolbarMenu(QPointF point);
    void toggleEffect(PresentationEffect effect);
    void saveSnapshot(bool withBackground);
    // A presentation preference changed: ink lifetime, effects and zoom apply now.
    void settingsDidChange();

    // The monitors' handlers; true when the key was presentation's.
    void flagsChanged(const Platform::KeyboardEvent& event);
    bool keyDown(const Platform::KeyboardEvent& event, const QString& characters);
    // A click, right click or scroll anywhere while the draw modifier is down.
    void noteTapSpoilingEvent() { m_keyboard.drawKey().spoil(); }

    // The live context menu of a surface's canvas.
    std::optional<LiveContextMenuEnvironment> contextMenuEnvironment(LiveAnnotationCanvasView& canvas) override;
    void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas) override;
    void contextMenuDidClose(LiveAnnotationCanvasView& canvas) override;
    // The same without a view (the toolbar's menu and tests).
    PresentationMenus& menus() { return m_menus; }
    void menuDidClose() { m_keyboard.menuDidClose(); }

    // What runs, for tests and the harness: the presented screens' surfaces
    // and frames, the remembered tool and the draw key.
    PresentationToolbarModel& toolbarModel() { return m_toolbarModel; }
    const PresentationSurfaceSet& surfaces() const { return m_surfaces; }
    const PresentationToolMemory& toolMemory() const { return m_tools; }
    const PresentationKeyboard& keyboard() const { return m_keyboard; }
    PresentationToolbarPort* toolbar() const { return m_toolbar.get(); }
    PresentationMagnifierPort* magnifier() const { return m_magnifier.get(); }
    // The screens changed (Qt's screen signals call it; tests too).
    void screensDidChange();

    // Sets the state that presentation mode has now and announces it, for
    // tests of those who listen.
    void setState(bool active, const QList<uint32_t>& overlayWindowIDs);

Q_SIGNALS:
    // Presentation mode started or stopped, or its overlays changed.
    void didChange();
    // Each snapshot's PNG, before its owner takes it.
    void snapshotTaken(const QByteArray& png);

private:
    // The parts act through the controller's actions and refresh the toolbar's ink mark.
    friend class PresentationKeyboard;
    friend class PresentationMenus;

    std::function<void(const QByteArray& png)> m_onSnapshot;
    void announce();
    void refreshInkFlag();
    void rebuildSurfaces();
    void applyInteractivity();
    void applyTool(LiveAnnotationTool tool);
    void refreshEffects();

    PresentationServices m_host;
    bool m_active = false;
    Mode m_mode = Mode::passthrough;
    QList<uint32_t> m_overlayWindowIDs;
    PresentationToolbarModel m_toolbarModel;
    PresentationSurfaceSet m_surfaces{m_host};
    PresentationSnapshots m_snapshots;
    PresentationToolbarKeeper m_toolbar{*this, m_surfaces};
    std::unique_ptr<PresentationMagnifierPort> m_magnifier;
    PresentationToolMemory m_tools;
    PresentationMenus m_menus{*this, m_surfaces};
    PresentationKeyboard m_keyboard{*this, m_surfaces};
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace NebrikShared
