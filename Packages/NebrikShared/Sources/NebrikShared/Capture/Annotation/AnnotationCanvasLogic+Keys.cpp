// The canvas's keys: plain keys by their physical position first, then the
// tool letters by the characters they type; Ctrl combinations by Qt's key
// (Ctrl+[ types the escape character). While a field is open the field takes
// the keys. A key the canvas does not use is left unhandled, so that the host
// window sees it.
#include "NebrikShared/Capture/Annotation/AnnotationCanvasLogic.h"

#include "NebrikShared/Capture/Annotation/AnnotationElementClipboardChoice.h"
#include "NebrikShared/Capture/Annotation/InlineTextField.h"

#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"

#include "NebrikAnnotation/AnnotationToolShortcuts.h"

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

AnnotationCanvasLogic::KeyResult AnnotationCanvasLogic::keyPressed(const KeyInput& key)
{
    KeyResult result;
    if (fieldOpen()) {
        result.handled = m_field->keyPress(key.qtKey, key.modifiers, key.text) != InlineTextField::KeyResult::ignored;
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
        if (const std::optional<Adjustment> sized = adjustSize((code == Code::equal ? 1 : -1) * (shift ? 10 : 1))) {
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
        if (keyServices.hasEscape) {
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

AnnotationCanvasLogic::KeyResult AnnotationCanvasLogic::characterKey(const KeyInput& key)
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
        result.cursor = modifiersChanged(*key.pointer, key.modifiers);
    return result;
}

AnnotationCanvasLogic::KeyResult AnnotationCanvasLogic::commandKey(const KeyInput& key)
{
    KeyResult result;
    const bool shift = CK::isShiftHeld(key.modifiers);
    const qint64 changeCount = keyServices.pasteboardChangeCount ? keyServices.pasteboardChangeCount() : 0;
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
        if (m_editor.ocrMode() && keyServices.copyLiveText && keyServices.copyLiveText())
            break;
        result.handled = m_editor.copySelected(changeCount);
        return result;
    case u'x': result.handled = m_editor.cutSelected(changeCount); return result;
    case u'v': {
        using AnnotationElementClipboard::Choice;
        const bool held = keyServices.elementsHeld && keyServices.elementsHeld();
        const Choice choice = AnnotationElementClipboard::choice(
            held, keyServices.elementsCopiedAt ? keyServices.elementsCopiedAt() : std::nullopt, changeCount,
            keyServices.canImportPicture && keyServices.canImportPicture());
        if (choice == Choice::elements) {
            result.handled = m_editor.pasteElement();
        } else if (choice == Choice::systemImage) {
            result.handled = keyServices.pasteSystemImage && keyServices.pasteSystemImage();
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

AnnotationCanvasLogic::KeyResult AnnotationCanvasLogic::keyReleased(const KeyInput& key)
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
    if (isIn<SpacePan>())
        m_gesture = NoGesture{};
    if (key.pointer)
        result.cursor = modifiersChanged(*key.pointer, key.modifiers).value_or(toolCursor());
    return result;
}

}  // namespace NebrikShared
