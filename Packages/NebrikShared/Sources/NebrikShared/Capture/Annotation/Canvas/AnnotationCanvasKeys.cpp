// Ctrl+[ types the escape character: Ctrl combinations go by Qt's key.
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasKeys.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboardChoice.h"

#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"

#include "NebrikAnnotation/AnnotationToolShortcuts.h"

#include <utility>

namespace NebrikShared {

using namespace NebrikAnnotation;
namespace CK = Platform::CommandKey;
using Kind = AnnotationCanvasCursor::Kind;

namespace {

// Virtual (ANSI) key codes of the keys the canvas reads by position.
namespace Code {
constexpr quint32 equal = 24;
constexpr quint32 minus = 27;
constexpr quint32 tab = 48;
constexpr quint32 space = 49;
constexpr quint32 deleteBackward = 51;
constexpr quint32 escape = 53;
constexpr quint32 deleteForward = 117;
constexpr quint32 left = 123;
constexpr quint32 right = 124;
constexpr quint32 down = 125;
constexpr quint32 up = 126;
}  // namespace Code

bool anyOf(Qt::KeyboardModifiers modifiers)
{
    return CK::isCommandHeld(modifiers) || CK::isOptionHeld(modifiers) || CK::isControlHeld(modifiers);
}

// The character a Ctrl combination stands for, from Qt's key: with Ctrl held
// the typed text is a control character.
QChar commandCharacter(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return QChar(u'a' + (qtKey - Qt::Key_A));
    switch (qtKey) {
    case Qt::Key_BracketRight: return QChar(u']');
    case Qt::Key_BraceRight: return QChar(u'}');
    case Qt::Key_BracketLeft: return QChar(u'[');
    case Qt::Key_BraceLeft: return QChar(u'{');
    default: return QChar();
    }
}

}  // namespace

AnnotationCanvasKeys::AnnotationCanvasKeys(AnnotationCanvasEditor& editor, AnnotationCanvasWheel& wheel,
                                           const KeyServices& services, Canvas canvas)
    : m_editor(editor), m_wheel(wheel), m_services(services), m_canvas(std::move(canvas))
{}

AnnotationCanvasKeys::KeyResult AnnotationCanvasKeys::keyPressed(const KeyInput& key)
{
    KeyResult result;
    if (const std::optional<bool> used = m_canvas.fieldKeyPress(key)) {
        result.handled = *used;
        result.needsRedraw = result.handled;
        return result;
    }
    if (CK::isCommandHeld(key.modifiers))
        return commandKey(key);
    const bool shift = CK::isShiftHeld(key.modifiers);
    const quint32 code = key.keyCode.value_or(Platform::KeyCodes::unknown);
    switch (code) {
    case Code::equal:
    case Code::minus:
        if (anyOf(key.modifiers))
            break;
        if (const std::optional<AnnotationCanvasWheel::Adjustment> sized =
                m_wheel.adjustSize((code == Code::equal ? 1 : -1) * (shift ? 10 : 1))) {
            result.handled = true;
            result.adjustment = sized;
            result.needsRedraw = true;
            return result;
        }
        break;
    case Code::tab:
        m_editor.cycleColor(shift);
        result.handled = true;
        result.needsRedraw = true;
        return result;
    case Code::space:
        // A held space repeats its press: the first one starts the move mode.
        if (!m_editor.spacePanActive()) {
            m_editor.setSpacePanActive(true);
            result.cursor = AnnotationCanvasCursor::of(Kind::openHand);
        }
        result.handled = true;
        return result;
    case Code::deleteBackward:
    case Code::deleteForward:
        m_editor.deleteSelected();
        result.handled = true;
        result.needsRedraw = true;
        return result;
    case Code::left:
    case Code::right:
    case Code::down:
    case Code::up: {
        if (!m_editor.selectedID())
            return result;
        const double step = shift ? 10 : 1;
        const double dx = code == Code::left ? -step : code == Code::right ? step : 0;
        const double dy = code == Code::up ? -step : code == Code::down ? step : 0;
        m_editor.nudgeSelected(dx, dy);
        result.handled = true;
        result.needsRedraw = true;
        return result;
    }
    case Code::escape:
        if (m_services.hasEscape) {
            result.handled = true;
            result.escape = true;
        } else if (m_editor.selectedID() || !m_editor.coSelectedIDs().isEmpty()) {
            m_editor.clearSelection();
            result.handled = true;
            result.needsRedraw = true;
        }
        return result;
    default: break;
    }
    return characterKey(key);
}

AnnotationCanvasKeys::KeyResult AnnotationCanvasKeys::characterKey(const KeyInput& key)
{
    KeyResult result;
    if (anyOf(key.modifiers))
        return result;
    const QString characters = key.text.toLower();
    const bool shift = CK::isShiftHeld(key.modifiers);
    if (characters == QLatin1String("t") && shift && m_editor.supportsTranslation()) {
        m_editor.toggleTranslate();
        result.handled = true;
        result.needsRedraw = true;
        return result;
    }
    if (characters == QLatin1String("e") && !shift && m_editor.supportsOCR()) {
        m_editor.toggleOCRMode();
        result.handled = true;
        result.needsRedraw = true;
        return result;
    }
    if (characters.size() != 1)
        return result;
    const std::optional<AnnotationTool> tool = toolForKey(characters.front());
    if (!tool || (*tool == AnnotationTool::crop && !m_editor.allowsCropTool()))
        return result;
    m_editor.setTool(*tool);
    result.handled = true;
    result.needsRedraw = true;
    if (key.pointer)
        result.cursor = m_canvas.cursorAt(*key.pointer, key.modifiers);
    return result;
}

AnnotationCanvasKeys::KeyResult AnnotationCanvasKeys::commandKey(const KeyInput& key)
{
    KeyResult result;
    const bool shift = CK::isShiftHeld(key.modifiers);
    const qint64 changeCount = m_services.pasteboardChangeCount ? m_services.pasteboardChangeCount() : 0;
    if ((key.qtKey == Qt::Key_Up || key.qtKey == Qt::Key_Down) && m_editor.selectedID()) {
        const bool up = key.qtKey == Qt::Key_Up;
        if (shift)
            m_editor.moveSelectedToEdge(up);
        else
            m_editor.moveSelected(up);
        result.handled = true;
        result.needsRedraw = true;
        return result;
    }
    const QChar character = commandCharacter(key.qtKey);
    result.needsRedraw = true;
    switch (character.unicode()) {
    case u'a': m_editor.selectAll(); break;
    case u'z':
        if (shift)
            m_editor.performRedo();
        else
            m_editor.performUndo();
        break;
    case u'd': m_editor.duplicateSelected(); break;
    case u'c':
        if (m_editor.ocrMode() && m_services.copyLiveText && m_services.copyLiveText())
            break;
        result.handled = m_editor.copySelected(changeCount);
        return result;
    case u'x': result.handled = m_editor.cutSelected(changeCount); return result;
    case u'v': {
        using AnnotationElementClipboard::Choice;
        const bool held = m_services.elementsHeld && m_services.elementsHeld();
        const Choice choice = AnnotationElementClipboard::choice(
            held, m_services.elementsCopiedAt ? m_services.elementsCopiedAt() : std::nullopt, changeCount,
            m_services.canImportPicture && m_services.canImportPicture());
        if (choice == Choice::elements) {
            result.handled = m_editor.pasteElement();
        } else if (choice == Choice::systemImage) {
            result.handled = m_services.pasteSystemImage && m_services.pasteSystemImage();
            // The clipboard offered a picture it could not give: the held elements.
            if (!result.handled && held)
                result.handled = m_editor.pasteElement();
        }
        return result;
    }
    case u']':
    case u'}':
        if (shift || character == u'}')
            m_editor.moveSelectedToEdge(true);
        else
            m_editor.moveSelected(true);
        break;
    case u'[':
    case u'{':
        if (shift || character == u'{')
            m_editor.moveSelectedToEdge(false);
        else
            m_editor.moveSelected(false);
        break;
    default: result.needsRedraw = false; return result;
    }
    result.handled = true;
    return result;
}

AnnotationCanvasKeys::KeyResult AnnotationCanvasKeys::keyReleased(const KeyInput& key)
{
    KeyResult result;
    if (key.keyCode != Code::space || !m_editor.spacePanActive())
        return result;
    // A held key's repeats come as release and press pairs: only the real
    // release ends the move mode.
    result.handled = true;
    if (key.autoRepeat)
        return result;
    m_editor.setSpacePanActive(false);
    m_canvas.endSpacePan();
    if (key.pointer)
        result.cursor = m_canvas.cursorAt(*key.pointer, key.modifiers).value_or(m_canvas.toolCursor());
    return result;
}

}  // namespace NebrikShared
