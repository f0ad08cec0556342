#pragma once
// The sticker window: a frameless, translucent panel floating at the sticker
// level on every workspace, out of the taskbar, that never takes key focus by
// itself and takes it from a click only through its key-focus gate. The window
// manager never holds it to a screen: it may lie partly or wholly off screen.
//
// It keeps no sticker state of its own: its frame and whether it is shown follow
// the session controller, and moves made by the window manager are reported
// back to it. It follows on the next turn of the event loop, all changes of one
// turn at once, so a sticker that is placed, shown and moved (a cascade), or
// shown and hidden again (a hidden restore), appears once where it ends up, or
// not at all. It hosts the content view, which fills it.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerWindow.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace Platform {
class FloatingWindow;
class WindowStack;
class X11CompositorWatch;
}  // namespace Platform

namespace NebrikShared {

class PinnedImageSessionController;
class PinnedStickerShadow;

class PinnedImagePanel final : public QWidget, public PinnedStickerWindow {
    Q_OBJECT
public:
    // `stickerId` goes on the X window (_STIKTO_STICKER_ID) so other programs can
    // tell the stickers apart.
    // `refusesKeyFocus`: made for a passive show, it refuses key focus from the
    // start, as such a show would make it (see PinnedContentKeyFocusGate).
    // Its shadow follows `compositor`, which must outlive the panel; it and its
    // zoom display stack in `stack`.
    PinnedImagePanel(PinnedImageSessionController& session, const QString& title, const QString& stickerId,
                     Platform::X11CompositorWatch& compositor, Platform::WindowStack& stack,
                     bool refusesKeyFocus = false);
    ~PinnedImagePanel() override;

    // Takes the content view, which replaces any earlier one.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_content; }
    // The stacking order the panel joined, for the windows that go with it.
    Platform::WindowStack& windowStack() const { return m_stack; }
    // Lets go of the content view without deleting it (the caller does, later:
    // it may be handling the event that replaces it).
    QWidget* takeContentView();

    void makeKeyAndOrderFront(quint32 userTime = 0) override;
    void orderFront() override;
    void orderFrontRegardless() override;
    bool isKeyWindow() const override;
    int level() const override { return m_level; }
    void setLevel(int level) override;
    double backingScaleFactor() const override;
    bool hasShadow() const override { return m_hasShadow; }
    void setHasShadow(bool hasShadow) override;
    void close() override;
    QWindow* nativeWindow() const override;
    bool isFrontmostAt(QPointF screenPoint) const override;
    std::optional<QString> selectedLiveText() const override;
    bool awaitsFirstPaint() const override;

    // Whether the window lets clicks through (a fully transparent sticker that
    // is not being revealed).
    bool passesClicksThrough() const { return m_passesClicks; }

protected:
    bool event(QEvent* event) override;
    void keyFocusGateChanged() override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Hands keys and wheel steps inside any sticker to its panel first.
    class InputRouter;
    // A key press or a wheel step inside this panel; true when used.
    bool routeInput(QEvent* event);
    void scheduleSync();
    void sync();
    void applyFrame();
    void reportGeometry();
    void applyOpacityAndInput();

    QPointer<PinnedImageSessionController> m_session;
    Platform::WindowStack& m_stack;
    Platform::FloatingWindow* m_floating = nullptr;
    PinnedStickerShadow* m_shadow = nullptr;
    QPointer<QWidget> m_content;
    int m_level = stickerLevel;
    // Where the panel is in following its session: in step, with a turn of
    // the event loop asked for, or closed for good.
    enum class Following { inStep, syncPending, closed };
    Following m_following = Following::inStep;
    bool m_hasShadow = false;
    // Our own setGeometry is running: its move and resize are no news.
    bool m_applyingFrame = false;
    bool m_passesClicks = false;
    QWidget* m_zoomDisplay = nullptr;
    QMetaObject::Connection m_zoomHUDShown;
    // A key request made before the window was shown, with its X time.
    std::optional<quint32> m_pendingKey;
};

}  // namespace NebrikShared
