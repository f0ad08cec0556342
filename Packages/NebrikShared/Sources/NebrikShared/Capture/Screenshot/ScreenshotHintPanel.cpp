#include "NebrikShared/Capture/Screenshot/ScreenshotHintPanel.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/BuildTarget.h"

#include <QKeySequence>

namespace NebrikShared {

namespace {

using NebrikAnnotation::AnnotationKindCase;
using Tool = NebrikAnnotation::AnnotationTool;
using Mode = RegionSelectionHandler::Mode;
using Row = HintPanelContent::Row;

// A modifier held on its own ("{Ctrl}"), in this desktop's words.
std::optional<QString> modifierWord(const QString& name)
{
    const Platform::KeyNames::Words words = ShortcutText::words();
    if (name == QLatin1String("Ctrl"))
        return words.ctrl;
    if (name == QLatin1String("Alt"))
        return words.alt;
    if (name == QLatin1String("Shift"))
        return words.shift;
    if (name == QLatin1String("Meta"))
        return words.super;
    return std::nullopt;
}

// "{Ctrl+C} or {Esc}" with each braced combination in this desktop's words; a
// brace that does not hold one combination stays as it is.
QString expandShortcuts(const QString& label)
{
    QString out;
    int from = 0;
    while (from < label.size()) {
        const int open = label.indexOf(u'{', from);
        const int close = open < 0 ? -1 : label.indexOf(u'}', open + 1);
        if (open < 0 || close < 0) {
            out += label.mid(from);
            break;
        }
        out += label.mid(from, open - from);
        const QString inner = label.mid(open + 1, close - open - 1);
        const QKeySequence sequence = QKeySequence::fromString(inner, QKeySequence::PortableText);
        if (const std::optional<QString> word = modifierWord(inner))
            out += *word;
        else if (!inner.isEmpty() && sequence.count() == 1 && sequence[0].key() != Qt::Key_unknown)
            out += ShortcutText::of(sequence[0]);
        else
            out += label.mid(open, close - open + 1);
        from = close + 1;
    }
    return out;
}

Row rowFor(const char* key)
{
    return HintPanelContent::row(L(QString::fromLatin1(key)));
}

QList<Row> rowsFor(const QList<const char*>& keys)
{
    QList<Row> rows;
    for (const char* key : keys)
        rows << rowFor(key);
    return rows;
}

// The localisation key of a tool's name, and its rows.
struct ToolHint {
    const char* nameKey;
    QList<const char*> rows;
};

ToolHint toolHint(Tool tool)
{
    switch (tool) {
    case Tool::select: return {nullptr, {}};
    case Tool::arrow:
        return {"annotation.tool.arrow",
                {"hint.stroke.draw", "hint.shape.width", "hint.shape.opacity", "hint.shape.color", "hint.shape.reset"}};
    case Tool::line:
        return {"annotation.tool.line",
                {"hint.stroke.draw", "hint.shape.width", "hint.shape.opacity", "hint.shape.color", "hint.shape.reset"}};
    case Tool::rectangle:
        return {"annotation.tool.rectangle",
                {"hint.shape.opacity", "hint.shape.width", "hint.shape.color", "hint.shape.reset"}};
    case Tool::ellipse:
        return {"annotation.tool.ellipse",
                {"hint.shape.opacity", "hint.shape.width", "hint.shape.color", "hint.shape.reset"}};
    case Tool::freehand:
        return {"annotation.tool.pen",
                {"hint.stroke.draw", "hint.shape.width", "hint.stroke.opacity.pen", "hint.shape.color",
                 "hint.shape.reset"}};
    case Tool::highlighter:
        return {"annotation.tool.highlighter",
                {"hint.stroke.draw", "hint.shape.width", "hint.stroke.opacity.pen", "hint.shape.color",
                 "hint.shape.reset"}};
    case Tool::text: return {"annotation.tool.text", {"hint.text.size", "hint.shape.color", "hint.shape.reset"}};
    case Tool::stepBadge: return {"annotation.tool.step", {"hint.text.size", "hint.shape.color", "hint.shape.reset"}};
    case Tool::watermark:
        return {"annotation.tool.watermark", {"hint.text.size", "hint.shape.color", "hint.shape.reset"}};
    case Tool::mosaic: return {"annotation.tool.mosaic", {"hint.mask.draw", "hint.mask.size", "hint.shape.reset"}};
    case Tool::blur: return {"annotation.tool.blur", {"hint.mask.draw", "hint.mask.size", "hint.shape.reset"}};
    case Tool::magnifier: return {"annotation.tool.magnifier", {"hint.lens.zoom"}};
    case Tool::spotlight:
        return {"annotation.tool.spotlight", {"hint.shape.opacity", "hint.shape.width", "hint.shape.reset"}};
    case Tool::crop: return {"annotation.tool.crop", {"hint.crop.draw"}};
    }
    return {nullptr, {}};
}

const char* idleTitleKey(Mode mode)
{
    switch (mode) {
    case Mode::annotate: return "hint.title.select.annotate";
    case Mode::captureText: return "hint.title.select.captureText";
    case Mode::record: return "hint.title.select.record";
    case Mode::scrollCapture: return "hint.title.select.scroll";
    case Mode::translate: return "hint.title.select.translate";
    }
    return "hint.title.select.annotate";
}

HintPanelContent idleContent(Mode mode)
{
    HintPanelContent c{L(QString::fromLatin1(idleTitleKey(mode))), {}, CaptureModeTarget::overlay(mode)};
    c.rows << rowFor("hint.idle.candidates");
    if (BuildTarget::current().axElementDetectionEnabled())
        c.rows << rowFor("hint.idle.element");
    if (mode == Mode::annotate)
        c.rows << rowFor("hint.idle.color");
    c.rows << rowFor("hint.idle.loupe") << rowFor("hint.idle.cancel");
    return c;
}

HintPanelContent pointerContent(bool canRemoveWindows)
{
    HintPanelContent c{L(QStringLiteral("hint.title.pointer")),
                       rowsFor({"hint.pointer.nudge", "hint.pointer.zoom", "hint.pointer.addWindow"}), std::nullopt};
    if (canRemoveWindows)
        c.rows << rowFor("hint.pointer.removeWindow");
    c.rows << rowFor("hint.pointer.reframe") << rowFor("hint.pointer.confirm");
    return c;
}

HintPanelContent toolContent(Tool tool)
{
    const ToolHint hint = toolHint(tool);
    if (!hint.nameKey)
        return {L(QStringLiteral("hint.title.pointer")), {}, std::nullopt};
    const QString name = L(QString::fromLatin1(hint.nameKey));
    return {L(QStringLiteral("hint.title.tool"), name), rowsFor(hint.rows), std::nullopt};
}

HintPanelContent selectedContent(const HintPanelState::SelectedHint& h)
{
    HintPanelContent c{h.titleToolKey ? L(QStringLiteral("hint.title.selected"), L(*h.titleToolKey))
                                      : L(QStringLiteral("hint.title.selected.generic")),
                       {rowFor("hint.sel.size")},
                       std::nullopt};
    if (h.isMagnifier)
        c.rows << rowFor("hint.sel.lensPan") << rowFor("hint.sel.lensZoom");
    else
        c.rows << rowFor("hint.sel.rotate");
    c.rows << rowsFor({"hint.sel.nudge", "hint.sel.color", "hint.sel.layer", "hint.sel.delete", "hint.sel.duplicate"});
    if (h.editableText)
        c.rows << rowFor("hint.sel.editText");
    c.rows << rowFor("hint.sel.deselect");
    return c;
}

HintPanelContent fixedContent(const char* title, const QList<const char*>& rows)
{
    return {L(QString::fromLatin1(title)), rowsFor(rows), std::nullopt};
}

}  // namespace

HintPanelState::SelectedHint HintPanelState::SelectedHint::of(std::optional<AnnotationKindCase> kind)
{
    if (!kind)
        return generic();
    SelectedHint h;
    switch (*kind) {
    case AnnotationKindCase::text: h.titleToolKey = QStringLiteral("annotation.tool.text"); break;
    case AnnotationKindCase::stepBadge: h.titleToolKey = QStringLiteral("annotation.tool.step"); break;
    case AnnotationKindCase::watermark: h.titleToolKey = QStringLiteral("annotation.tool.watermark"); break;
    case AnnotationKindCase::image: h.titleToolKey = QStringLiteral("annotation.tool.image"); break;
    case AnnotationKindCase::translatedText: h.titleToolKey = QStringLiteral("annotation.translate"); break;
    case AnnotationKindCase::arrow: h.titleToolKey = QStringLiteral("annotation.tool.arrow"); break;
    case AnnotationKindCase::line: h.titleToolKey = QStringLiteral("annotation.tool.line"); break;
    case AnnotationKindCase::rectangle: h.titleToolKey = QStringLiteral("annotation.tool.rectangle"); break;
    case AnnotationKindCase::ellipse: h.titleToolKey = QStringLiteral("annotation.tool.ellipse"); break;
    case AnnotationKindCase::freehand: h.titleToolKey = QStringLiteral("annotation.tool.pen"); break;
    case AnnotationKindCase::highlighter: h.titleToolKey = QStringLiteral("annotation.tool.highlighter"); break;
    case AnnotationKindCase::mosaic: h.titleToolKey = QStringLiteral("annotation.tool.mosaic"); break;
    case AnnotationKindCase::blur: h.titleToolKey = QStringLiteral("annotation.tool.blur"); break;
    case AnnotationKindCase::magnifier: h.titleToolKey = QStringLiteral("annotation.tool.magnifier"); break;
    case AnnotationKindCase::spotlight: h.titleToolKey = QStringLiteral("annotation.tool.spotlight"); break;
    }
    h.editableText = *kind == AnnotationKindCase::text || *kind == AnnotationKindCase::stepBadge ||
                     *kind == AnnotationKindCase::watermark;
    h.isMagnifier = *kind == AnnotationKindCase::magnifier;
    return h;
}

HintPanelContent::Row HintPanelContent::row(const QString& localized)
{
    const int bar = localized.indexOf(u'|');
    if (bar < 0)
        return {expandShortcuts(localized), QString()};
    return {expandShortcuts(localized.left(bar)), expandShortcuts(localized.mid(bar + 1))};
}

QString HintPanelContent::footer()
{
    return expandShortcuts(L(QStringLiteral("hint.footer")));
}

HintPanelContent HintPanelContent::content(const HintPanelState& state)
{
    return std::visit(
        [](const auto& s) -> HintPanelContent {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, HintPanelState::Idle>)
                return idleContent(s.mode);
            else if constexpr (std::is_same_v<S, HintPanelState::Pointer>)
                return pointerContent(s.canRemoveWindows);
            else if constexpr (std::is_same_v<S, HintPanelState::ToolActive>)
                return toolContent(s.tool);
            else if constexpr (std::is_same_v<S, HintPanelState::Selected>)
                return selectedContent(s.hint);
            else if constexpr (std::is_same_v<S, HintPanelState::Dragging>)
                return fixedContent("hint.title.dragging",
                                    {"hint.drag.square", "hint.drag.center", "hint.drag.nudge", "hint.drag.cancel"});
            else if constexpr (std::is_same_v<S, HintPanelState::ElementPick>)
                return fixedContent("hint.title.element",
                                    {"hint.element.level", "hint.element.capture", "hint.element.copy"});
            else if constexpr (std::is_same_v<S, HintPanelState::TextEditing>)
                return fixedContent("hint.title.textEditing",
                                    {"hint.edit.commit", "hint.edit.newline", "hint.edit.size", "hint.edit.cancel"});
            else if constexpr (std::is_same_v<S, HintPanelState::Ocr>)
                return fixedContent("hint.title.ocr", {"hint.ocr.select", "hint.ocr.copy"});
            else
                return fixedContent("hint.title.recordArmed", {"hint.armed.start", "hint.armed.zoom"});
        },
        state.value);
}

}  // namespace NebrikShared
