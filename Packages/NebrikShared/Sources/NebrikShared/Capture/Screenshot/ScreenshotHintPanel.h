#pragma once
// What the hint panel of a region session says: the situation the overlay is in
// (HintPanelState) and the panel's title, rows and mode chips for it
// (HintPanelContent::content). Pure apart from reading the localisation tables
// and the build's feature switches; main thread.
//
// A row comes from one table text: the part before the first "|" explains, the
// part after it is the key label drawn in a key cap. In both, a key
// combination written in braces, Qt's portable form ("{Ctrl+C}", "{Esc}",
// "{Shift+Return}"), is written as this desktop writes shortcuts
// (ShortcutText::of: "Ctrl+C", "Strg+C"), so captions never carry another
// platform's modifier glyphs.
#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikShared/Capture/Screenshot/CaptureModeShortcuts.h"
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace NebrikShared {

struct HintPanelState {
    using Mode = RegionSelectionHandler::Mode;
    using Tool = NebrikAnnotation::AnnotationTool;

    // The selected element of the inline editor, as the panel names it.
    struct SelectedHint {
        std::optional<QString> titleToolKey;  // absent: several elements, or the element was not found
        bool editableText = false;
        bool isMagnifier = false;

        static SelectedHint generic() { return {}; }
        // The hint of an element of this kind; no kind gives `generic`.
        static SelectedHint of(std::optional<NebrikAnnotation::AnnotationKindCase> kind);
        friend bool operator==(const SelectedHint&, const SelectedHint&) = default;
    };

    struct Idle {
        Mode mode;
        friend bool operator==(const Idle&, const Idle&) = default;
    };
    struct Pointer {
        bool canRemoveWindows;
        friend bool operator==(const Pointer&, const Pointer&) = default;
    };
    struct ToolActive {
        Tool tool;
        friend bool operator==(const ToolActive&, const ToolActive&) = default;
    };
    struct Selected {
        SelectedHint hint;
        friend bool operator==(const Selected&, const Selected&) = default;
    };
    struct Dragging {
        friend bool operator==(const Dragging&, const Dragging&) = default;
    };
    struct ElementPick {
        friend bool operator==(const ElementPick&, const ElementPick&) = default;
    };
    struct TextEditing {
        friend bool operator==(const TextEditing&, const TextEditing&) = default;
    };
    struct Ocr {
        friend bool operator==(const Ocr&, const Ocr&) = default;
    };
    struct RecordArmed {
        friend bool operator==(const RecordArmed&, const RecordArmed&) = default;
    };

    std::variant<Idle, Pointer, ToolActive, Selected, Dragging, ElementPick, TextEditing, Ocr, RecordArmed> value;

    static HintPanelState idle(Mode mode) { return {Idle{mode}}; }
    static HintPanelState pointer(bool canRemoveWindows) { return {Pointer{canRemoveWindows}}; }
    static HintPanelState tool(Tool tool) { return {ToolActive{tool}}; }
    static HintPanelState selected(SelectedHint hint) { return {Selected{std::move(hint)}}; }
    static HintPanelState dragging() { return {Dragging{}}; }
    static HintPanelState elementPick() { return {ElementPick{}}; }
    static HintPanelState textEditing() { return {TextEditing{}}; }
    static HintPanelState ocr() { return {Ocr{}}; }
    static HintPanelState recordArmed() { return {RecordArmed{}}; }

    friend bool operator==(const HintPanelState&, const HintPanelState&) = default;
};

struct HintPanelContent {
    struct Row {
        QString text;
        QString key;  // may be empty: no key cap
        friend bool operator==(const Row&, const Row&) = default;
    };

    QString title;
    QList<Row> rows;
    // Present: the mode chips are shown with this one lit.
    std::optional<CaptureModeTarget> modes;

    friend bool operator==(const HintPanelContent&, const HintPanelContent&) = default;

    static HintPanelContent content(const HintPanelState& state);
    // A row from an already localised text (split at the first "|", shortcuts
    // in braces written out).
    static Row row(const QString& localized);
    // The panel's footer line, which names the key that hides the panel.
    static QString footer();
};

}  // namespace NebrikShared
