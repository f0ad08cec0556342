#include "Platform/Windows/UI/FloatingWidget.h"

#include "Platform/Windows/WindowSizeLimit.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Platform {

namespace {

// Re-attaches the FloatingWindow when the widget gets a new native window.
class NativeWindowFollower final : public QObject {
public:
    NativeWindowFollower(QWidget& widget, FloatingWindow& floating) : QObject(&widget), m_floating(&floating)
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange && m_floating)
            m_floating->attach(static_cast<QWidget*>(watched)->windowHandle());
        return false;
    }

private:
    QPointer<FloatingWindow> m_floating;
};

}  // namespace

FloatingWindow* makeFloating(QWidget& widget, FloatingWindow::Kind kind, WindowLevel level, WindowStack& stack)
{
    // A widget that refuses key focus keeps refusing it.
    widget.setWindowFlags(FloatingWindow::windowFlags(kind) | (widget.windowFlags() & Qt::WindowDoesNotAcceptFocus));
    if (kind != FloatingWindow::Kind::framed)
        widget.setAttribute(Qt::WA_TranslucentBackground);
    widget.setAttribute(Qt::WA_ShowWithoutActivating);
    const int side = WindowSizeLimit::maximumSide(widget.devicePixelRatioF());
    widget.setMaximumSize(side, side);
    // The native window exists from here on, so its X side can be set up now.
    const bool neverShown =
        !widget.testAttribute(Qt::WA_WState_Created) && !widget.testAttribute(Qt::WA_WState_ExplicitShowHide);
    widget.winId();
    auto* floating = new FloatingWindow(widget.windowHandle(), kind, level, stack);
    if (neverShown)
        floating->nativeWindowIsNew();
    floating->setParent(&widget);
    // A child of the widget: the widget outlives it.
    floating->showsThrough([&widget](bool visible) { widget.setVisible(visible); });
    new NativeWindowFollower(widget, *floating);
    return floating;
}

}  // namespace Platform
