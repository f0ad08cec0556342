#pragma once
// The settings window: one window per program, made on the first show and
// filled once with the caller's root view, then only ordered out and back in.
// It sits in the window manager's frame (title bar, close button, borders to
// resize by, down to 700 × 420), keeps above the stickers at the settings
// level, shows on every workspace and stays out of the taskbar. Its frame (the
// inside of the window) is saved under the autosave name on every move and
// resize and restored on the next launch when it is still on some screen;
// otherwise it is centred in the work area (shrunk first when it no longer fits
// there). Placement counts the manager's frame in (SettingsWindowPlacement):
// the manager tells its size only once it has taken the window on, so the first
// placement is made again, once, when it does.
//
// Escape (and Ctrl+.) that no control took calls `onCancel`, which the shell
// turns into its `onUserClose`. The editing shortcuts of its text fields go
// through the program's editing commands first. Main thread only.
#include "NebrikShared/Shared/Settings/UI/SettingsWindowPanel.h"
#include "NebrikShared/Shared/System/WindowFrameStore.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace NebrikShared {

class SettingsWindowShell : public QObject {
    Q_OBJECT
public:
    // The window's text fields copy to `pasteboard`; the window joins `stack`.
    SettingsWindowShell(std::function<void()> onUserClose, Platform::ScreenList& screens,
                        Platform::Pasteboard& pasteboard, Platform::WindowStack& stack,
                        Platform::UserDefaults& defaults, QObject* parent = nullptr);
    ~SettingsWindowShell() override;

    // Shows the window, making it on first use with the view `root` returns
    // (later calls do not call `root`). A window that is on no screen any more is
    // centred on `screen` (else the main screen) first. `userTime` is the X time
    // of the click or key that asked, for the window manager's focus rules.
    void show(const std::optional<Platform::ScreenInfo>& screen, const std::function<QWidget*()>& root,
              quint32 userTime = 0);
    // Orders the window out; content and frame stay. Nothing before the first show.
    void hide();
    SettingsWindowPanel* window() const { return m_panel; }

    // The window's frame in the model's coordinates (y up).
    QRectF frame() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(const QRectF& frame);
    void saveFrame();
    QMargins decoration() const;
    void decorationChanged();

    std::function<void()> m_onUserClose;
    Platform::ScreenList& m_screens;
    Platform::Pasteboard& m_pasteboard;
    Platform::WindowStack& m_stack;
    WindowFrameStore m_frames;
    QPointer<SettingsWindowPanel> m_panel;
    bool m_placing = false;
    // The first placement, made before the manager told its frame: what it
    // started from, to be made again once the frame is known.
    struct FirstPlacement {
        std::optional<QRectF> saved;
        std::optional<Platform::ScreenInfo> screen;
    };
    std::optional<FirstPlacement> m_withoutDecoration;
};

}  // namespace NebrikShared
