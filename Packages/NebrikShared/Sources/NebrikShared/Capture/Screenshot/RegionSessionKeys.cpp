#include "NebrikShared/Capture/Screenshot/RegionSessionKeys.h"

#include "NebrikShared/Capture/Screenshot/ScreenshotSelectionGeometry.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"

#include <QKeyEvent>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace Flag = Platform::ModifierFlag;
namespace Geometry = ScreenshotSelectionGeometry;
using Phase = RegionSelectionHandler::Phase;

namespace {

// X's caps-lock bit in a key event's state.
constexpr quint32 xLockMask = 0x2;
constexpr quint32 digitOne = 18, digitFour = 21;

}  // namespace

quint64 RegionKey::flagsOf(Qt::KeyboardModifiers m, bool capsLock)
{
    quint64 flags = 0;
    if (Platform::CommandKey::isShiftHeld(m))
        flags |= Flag::shift;
    if (Platform::CommandKey::isCommandHeld(m))
        flags |= Flag::command;
    if (Platform::CommandKey::isOptionHeld(m))
        flags |= Flag::option;
    if (Platform::CommandKey::isControlHeld(m))
        flags |= Flag::control;
    if (m.testFlag(Qt::KeypadModifier))
        flags |= Flag::numericPad;
    if (capsLock)
        flags |= Flag::capsLock;
    return flags;
}

std::optional<RegionKey> RegionKey::of(const QKeyEvent& event)
{
    const std::optional<Platform::KeyboardEvent> key = Platform::KeyboardMonitors::keyboardEvent(event);
    if (!key || key->keyCode == Platform::KeyCodes::unknown)
        return std::nullopt;
    RegionKey k;
    k.keyCode = key->keyCode;
    k.flags = flagsOf(event.modifiers(), event.nativeModifiers() & xLockMask);
    const int qtKey = event.key();
    if (qtKey >= 0x20 && qtKey <= 0x7e)
        k.characters = QString(QChar(qtKey)).toLower();
    return k;
}

RegionSessionKeys::RegionSessionKeys(RegionSelectionHandler& handler, RegionElementMode* elements,
                                     AccessibilityTree* tree, double loupeZoom)
    : m_handler(handler), m_elements(elements), m_tree(tree)
{
    m_zoom.level = loupeZoom;
}

bool RegionSessionKeys::isHintToggle(quint64 flags)
{
    return (flags & 0xFFFD0000) == Flag::command;
}

bool RegionSessionKeys::isCommandOnly(quint64 flags)
{
    return (flags & 0xFFFF0000) == Flag::command;
}

void RegionSessionKeys::beep()
{
    if (m_hooks.beep)
        m_hooks.beep();
}

bool RegionSessionKeys::performKeyEquivalent(const RegionKey& key)
{
    if (isHintToggle(key.flags) && (key.characters == u"/" || key.characters == u"?")) {
        if (m_hooks.toggleHintPanel)
            m_hooks.toggleHintPanel();
        return true;
    }
    const bool annotating = m_handler.phase() == Phase::annotating;
    const bool textField = m_hooks.textFieldOpen && m_hooks.textFieldOpen();
    if (isCommandOnly(key.flags) && key.characters == u"r" && annotating && !textField) {
        if (m_handler.mode() == Mode::annotate) {
            if (m_handler.committedSelection() && m_hooks.armRecording)
                m_hooks.armRecording();
            return true;
        }
        if (m_handler.mode() == Mode::record) {
            if (m_hooks.switchToScreenshot)
                m_hooks.switchToScreenshot();
            return true;
        }
        return false;
    }
    // Saves as the toolbar's save does; an open text field keeps its text first.
    if (isCommandOnly(key.flags) && key.characters == u"s" && annotating && m_handler.mode() == Mode::annotate) {
        if (m_hooks.finishSave)
            m_hooks.finishSave();
        return true;
    }
    if (isCommandOnly(key.flags) && key.characters == u"l" && annotating && !textField &&
        m_handler.mode() == Mode::annotate) {
        if (m_hooks.switchToScrollCapture)
            m_hooks.switchToScrollCapture();
        return true;
    }
    return false;
}

bool RegionSessionKeys::apply(const CaptureModeShortcut& shortcut)
{
    switch (shortcut.target.kind) {
    case CaptureModeTarget::Kind::audio:
        if (m_hooks.switchToAudio)
            m_hooks.switchToAudio();
        return true;
    case CaptureModeTarget::Kind::presentation:
        if (m_hooks.switchToPresentation)
            m_hooks.switchToPresentation();
        return true;
    case CaptureModeTarget::Kind::overlay: break;
    }
    if (m_handler.phase() != Phase::drawing || m_handler.mode() == shortcut.target.mode)
        return true;
    if (elementModeActive()) {
        m_elements->exit();
        if (const std::optional<QPointF> p = m_handler.loupePoint())
            m_handler.hover(*p, {});
    }
    m_handler.setMode(shortcut.target.mode);
    if (m_hooks.modeChanged)
        m_hooks.modeChanged(shortcut.target.mode);
    return true;
}

bool RegionSessionKeys::keyDown(const RegionKey& key)
{
    const bool drawing = m_handler.phase() == Phase::drawing;
    const bool shift = key.flags & Flag::shift, option = key.flags & Flag::option;
    if (drawing && isBareForModeShortcut(key.flags))
        if (const std::optional<CaptureModeShortcut> s = CaptureModeShortcuts::shortcut(uint16_t(key.keyCode)))
            return apply(*s);
    switch (key.keyCode) {
    case returnKey:
    case enterKey: return returnKey_();
    case escapeKey:
        if (m_hooks.cancel)
            m_hooks.cancel();
        return true;
    default: break;
    }
    if (key.keyCode >= digitOne && key.keyCode <= digitFour && option && !drawing && m_handler.mode() == Mode::record) {
        if (m_hooks.moveCameraToCorner)
            m_hooks.moveCameraToCorner(int(key.keyCode) - 17);
        return true;
    }
    const bool elements = elementModeActive();
    switch (key.keyCode) {
    case minusKey:
    case equalKey:
        if (!loupeShown())
            return false;
        adjustLoupeZoom(key.keyCode == equalKey ? 1 : -1);
        return true;
    case upKey:
    case downKey:
    case rightBracketKey:
    case leftBracketKey:
        if (elements) {
            if (m_elements->step(key.keyCode == upKey || key.keyCode == rightBracketKey ? 1 : -1) &&
                m_hooks.elementChanged)
                m_hooks.elementChanged();
            return true;
        }
        if (key.keyCode == upKey || key.keyCode == downKey)
            return handleArrowKey(key);
        return false;
    case leftKey:
    case rightKey: return handleArrowKey(key);
    case tabKey: {
        if (!drawing)
            return false;
        m_handler.setKeyboardCandidate(std::nullopt, std::nullopt);
        const std::optional<QRectF> last = m_hooks.lastRegion ? m_hooks.lastRegion() : std::nullopt;
        if (last)
            m_handler.commitRect(*last);
        else
            beep();
        return true;
    }
    case dKey:
    case fKey: {
        if (!drawing || m_handler.isDragging())
            return false;
        const QPointF pointer = m_hooks.pointer ? m_hooks.pointer() : QPointF();
        const std::optional<QRectF> offered = key.keyCode == fKey
                                                  ? std::optional<QRectF>(QRectF(QPointF(0, 0), m_handler.bounds()))
                                                  : (m_hooks.lastRegion ? m_hooks.lastRegion() : std::nullopt);
        if (!m_handler.summonCandidate(offered, pointer))
            beep();
        return true;
    }
    case cKey:
        if (m_elements && m_elements->highlighted())
            return copyElementText();
        if (drawing && !m_handler.isDragging() && m_handler.mode() == Mode::annotate && loupeShown() && !elements) {
            const RegionLoupe::ColorFormat format = option  ? RegionLoupe::ColorFormat::hsl
                                                    : shift ? RegionLoupe::ColorFormat::rgb
                                                            : RegionLoupe::ColorFormat::hex;
            const std::optional<QColor> color =
                m_hooks.colorAt ? m_hooks.colorAt(*m_handler.loupePoint()) : std::nullopt;
            if (color && m_hooks.copyText) {
                m_hooks.copyText(RegionLoupe::text(format, *color));
                if (m_hooks.cancel)
                    m_hooks.cancel();
            }
            return true;
        }
        return false;
    default: return false;
    }
}

bool RegionSessionKeys::returnKey_()
{
    if (m_handler.phase() == Phase::annotating) {
        const auto& go = m_handler.mode() == Mode::record ? m_hooks.startRecording : m_hooks.finishCopy;
        if (go)
            go();
        return true;
    }
    if (m_elements)
        if (const std::optional<RegionElementMode::Entry> e = m_elements->highlighted()) {
            m_handler.commitRect(Geometry::snapToPixels(e->rect, m_handler.scale()));
            return true;
        }
    m_handler.commitFromKeyboard();
    return true;
}

bool RegionSessionKeys::copyElementText()
{
    const std::optional<RegionElementMode::Entry> e = m_elements->highlighted();
    // A password field's text is never copied, whatever it offers; an element
    // whose role did not come back (a busy program gives up) may be one.
    const std::optional<QString> role = m_tree ? m_tree->role(e->element) : std::nullopt;
    const std::optional<QString> text =
        role && *role != ElementDetector::passwordRole ? ElementDetector::text(*m_tree, e->element) : std::nullopt;
    if (!text) {
        beep();
        return true;
    }
    if (m_hooks.copyText)
        m_hooks.copyText(*text);
    if (m_hooks.cancel)
        m_hooks.cancel();
    return true;
}

bool RegionSessionKeys::handleArrowKey(const RegionKey& key)
{
    const double step = ((key.flags & Flag::shift) ? 10.0 : 1.0) / std::max(m_handler.scale(), 1.0);
    double dx = 0, dy = 0;
    switch (key.keyCode) {
    case leftKey: dx = -step; break;
    case rightKey: dx = step; break;
    case downKey: dy = -step; break;
    case upKey: dy = step; break;
    default: return false;
    }
    const bool vertical = key.keyCode == upKey || key.keyCode == downKey;
    const QPointF pointer = m_hooks.pointer ? m_hooks.pointer() : QPointF();
    std::optional<QPointF> moved;
    if (m_handler.phase() == Phase::annotating && m_handler.activeHandle())
        moved = m_handler.nudgeHandleDrag(dx, dy, pointer);
    else if (m_handler.phase() == Phase::drawing && m_handler.isDragging())
        moved = m_handler.nudgeDrawingDrag(dx, dy);
    else if (vertical && loupeShown() && !elementModeActive()) {
        adjustLoupeZoom(key.keyCode == upKey ? 1 : -1);
        return true;
    } else if (m_handler.phase() == Phase::annotating && m_handler.committedSelection()) {
        m_handler.replaceCommitted(m_handler.committedSelection()->translated(dx, dy));
        return true;
    } else {
        return false;
    }
    if (moved && m_hooks.warp)
        m_hooks.warp(*moved);
    return true;
}

void RegionSessionKeys::flagsChanged(quint64 flags)
{
    const bool command = flags & Flag::command;
    if (!command && m_elements)
        m_elements->setArmed(true);
    const QPointF pointer = m_hooks.pointer ? m_hooks.pointer() : QPointF();
    if (m_handler.phase() == Phase::annotating) {
        m_handler.hover(pointer, {bool(flags & Flag::shift), bool(flags & Flag::option), command});
        return;
    }
    if (!m_elements)
        return;
    if (command && !m_handler.isDragging() && !m_elements->isActive()) {
        m_elements->enter(m_handler.loupePoint().value_or(pointer));
    } else if (!command && m_elements->isActive()) {
        m_elements->exit();
        // The window under the last point is lit again.
        if (const std::optional<QPointF> p = m_handler.loupePoint())
            m_handler.hover(*p, {});
        if (m_hooks.elementChanged)
            m_hooks.elementChanged();
    }
}

void RegionSessionKeys::adjustLoupeZoom(double delta)
{
    if (!loupeShown() || delta == 0)
        return;
    if (m_zoom.adjust(delta) && m_hooks.loupeZoomChanged)
        m_hooks.loupeZoomChanged(m_zoom.level);
}

bool RegionSessionKeys::scrollWheel(double dy, bool precise)
{
    if (elementModeActive() && !m_elements->chain().isEmpty()) {
        if (dy != 0 && m_elements->step(dy > 0 ? 1 : -1) && m_hooks.elementChanged)
            m_hooks.elementChanged();
        return true;
    }
    if (loupeShown()) {
        adjustLoupeZoom(precise ? dy * 0.01 : dy / 6);
        return true;
    }
    if (m_handler.phase() == Phase::annotating && !m_handler.pendingRegion() && m_hooks.scrollAdjustsRegion &&
        m_hooks.scrollAdjustsRegion()) {
        if (dy != 0)
            zoomRegion(precise ? dy * 0.1 : dy);
        return true;
    }
    return false;
}

bool RegionSessionKeys::magnify(double magnification)
{
    if (!loupeShown())
        return false;
    adjustLoupeZoom(magnification * 1.5);
    return true;
}

void RegionSessionKeys::zoomRegion(double delta)
{
    const std::optional<QRectF> committed = m_handler.committedSelection();
    if (!committed || committed->isEmpty() || !std::isfinite(delta))
        return;
    const QRectF r = *committed;
    const QSizeF b = m_handler.bounds();
    const double f = 1 + delta * 0.02;
    const double lo = std::min(minimumZoomedSide / std::min(r.width(), r.height()), 1.0);
    const double hi = std::min(b.width() / r.width(), b.height() / r.height());
    const double factor = hi < 1 ? std::clamp(f, lo, 1.0) : std::min(std::max(f, lo), hi);
    if (std::abs(factor - 1) <= 0.001)
        return;
    const QSizeF size(r.width() * factor, r.height() * factor);
    const QRectF zoomed(r.center() - QPointF(size.width() / 2, size.height() / 2), size);
    m_handler.replaceCommitted(zoomed);
}

}  // namespace NebrikShared
