#include "KeyableOverlayPanel.h"

#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11InputFocus.h"
#include "Platform/X11/X11Session.h"

#include <QApplication>
#include <QChildEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <utility>

namespace NebrikShared {

using Platform::X11::focusedWindow;
using Platform::X11::focusPointerRoot;
using Platform::X11::setInputFocus;

KeyableOverlayPanel::KeyableOverlayPanel(Platform::WindowLevel level, Platform::WindowStack& stack)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture, level, stack);
    m_floating->setInputRegion(Platform::InputRegion::none());
}

KeyableOverlayPanel::~KeyableOverlayPanel()
{
    if (isKey())
        resignKeyWithoutHiding();
}

void KeyableOverlayPanel::setAllowsKey(bool allows)
{
    m_allowsKey = allows;
    if (!allows && isKey())
        resignKeyWithoutHiding();
}

bool KeyableOverlayPanel::becomeKey(quint32 time)
{
    if (!m_allowsKey || !isVisible() || !Platform::X11Session::connection())
        return false;
    const uint32_t own = uint32_t(winId());
    const uint32_t previous = focusedWindow();
    if (previous != own) {
        m_previousFocus = previous;
        // From another panel (drawing moved to another screen): the window
        // that panel took the keyboard from is the one to give it back to.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* panel = dynamic_cast<KeyableOverlayPanel*>(widget); panel && panel != this &&
                                                                          panel->testAttribute(Qt::WA_WState_Created) &&
                                                                          uint32_t(panel->internalWinId()) == previous)
                m_previousFocus = std::exchange(panel->m_previousFocus, 0);
    }
    m_floating->setAcceptsKeyFocus(true);
    setInputFocus(own, time);
    return true;
}

bool KeyableOverlayPanel::isKey() const
{
    return testAttribute(Qt::WA_WState_Created) && focusedWindow() == uint32_t(internalWinId());
}

void KeyableOverlayPanel::resignKeyWithoutHiding()
{
    if (!isKey())
        return;
    m_floating->setAcceptsKeyFocus(false);
    // The window that had the focus, or the one under the pointer when that
    // one is gone or there was none.
    setInputFocus(m_previousFocus > focusPointerRoot ? m_previousFocus : focusPointerRoot);
    m_previousFocus = 0;
}

void KeyableOverlayPanel::handOffKey(QWidget& from)
{
    if (auto* panel = dynamic_cast<KeyableOverlayPanel*>(&from)) {
        panel->resignKeyWithoutHiding();
        return;
    }
    if (from.testAttribute(Qt::WA_WState_Created) && focusedWindow() == uint32_t(from.internalWinId()))
        setInputFocus(focusPointerRoot);
}

void KeyableOverlayPanel::setTakesPointer(bool takes)
{
    m_floating->setInputRegion(takes ? Platform::InputRegion::whole() : Platform::InputRegion::none());
}

void KeyableOverlayPanel::setFrozenScreen(const QImage& picture)
{
    m_frozen = picture;
    update();
}

void KeyableOverlayPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_frozen.isNull())
        painter.fillRect(rect(), Qt::transparent);
    else
        painter.drawImage(QRectF(rect()), m_frozen);
}

void KeyableOverlayPanel::resizeEvent(QResizeEvent* event)
{
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            widget->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void KeyableOverlayPanel::childEvent(QChildEvent* event)
{
    if (event->added())
        if (auto* widget = qobject_cast<QWidget*>(event->child()); widget && !widget->isWindow())
            widget->setGeometry(rect());
    QWidget::childEvent(event);
}

namespace {

class PressWatch final : public QObject {
public:
    PressWatch(QObject* parent, std::function<void(quint32 time)> onPress)
        : QObject(parent), m_onPress(std::move(onPress))
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_onPress(quint32(static_cast<QMouseEvent*>(event)->timestamp()));
        return false;
    }

private:
    std::function<void(quint32)> m_onPress;
};

}  // namespace

void KeyableOverlayPanel::becomeKeyOnPress(QWidget& child, std::function<bool()> drawing)
{
    QPointer<KeyableOverlayPanel> self(this);
    child.installEventFilter(new PressWatch(&child, [self, drawing = std::move(drawing)](quint32 time) {
        // Already key as Qt knows it: no round trip to the server, which would
        // hold up the drag's first motions until Qt merges them.
        if (self && drawing && drawing() && QGuiApplication::focusWindow() != self->windowHandle())
            self->becomeKey(time);
    }));
}

}  // namespace NebrikShared
