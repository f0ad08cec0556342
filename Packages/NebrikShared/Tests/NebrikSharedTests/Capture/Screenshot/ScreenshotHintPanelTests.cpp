// The hint panel's content for every situation of a region session: titles,
// rows in their order, the element row by build channel, the mode chips only
// while selecting, and key captions written as this desktop writes shortcuts.
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPanel.h"
#include "NebrikShared/Shared/Localization/AppLanguage.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Enum/RawEnum.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikShared;
using NebrikAnnotation::AnnotationKindCase;
using Tool = NebrikAnnotation::AnnotationTool;
using Mode = RegionSelectionHandler::Mode;
using Row = HintPanelContent::Row;
using SelectedHint = HintPanelState::SelectedHint;

namespace {

class HintPanelContentTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationManager::shared().apply(AppLanguage::en); }
    void TearDown() override
    {
        BuildTarget::setCurrentForTesting(std::nullopt);
        LocalizationManager::shared().apply(AppLanguage::en);
    }
};

struct StateCase {
    std::string name;
    HintPanelState state;
    QString title;
    QStringList rowKeys;  // the element row is "hint.idle.element" and comes and goes with the channel
    std::optional<CaptureModeTarget> modes;
};

QList<StateCase> stateCases()
{
    const QStringList idleRows{"hint.idle.candidates", "hint.idle.element", "hint.idle.loupe", "hint.idle.cancel"};
    const QStringList shapes{"hint.shape.opacity", "hint.shape.width", "hint.shape.color", "hint.shape.reset"};
    const QStringList strokes{"hint.stroke.draw", "hint.shape.width", "hint.shape.opacity", "hint.shape.color",
                              "hint.shape.reset"};
    const QStringList pens{"hint.stroke.draw", "hint.shape.width", "hint.stroke.opacity.pen", "hint.shape.color",
                           "hint.shape.reset"};
    const QStringList texts{"hint.text.size", "hint.shape.color", "hint.shape.reset"};
    const QStringList masks{"hint.mask.draw", "hint.mask.size", "hint.shape.reset"};
    const auto tool = [](const char* name) -> QString {
        return L("hint.title.tool", L(QStringLiteral("annotation.tool.") + name));
    };
    const QStringList selectedTail{"hint.sel.nudge", "hint.sel.color", "hint.sel.layer", "hint.sel.delete",
                                   "hint.sel.duplicate"};
    return {
        {"idle annotate",
         HintPanelState::idle(Mode::annotate),
         L("hint.title.select.annotate"),
         {"hint.idle.candidates", "hint.idle.element", "hint.idle.color", "hint.idle.loupe", "hint.idle.cancel"},
         CaptureModeTarget::overlay(Mode::annotate)},
        {"idle text", HintPanelState::idle(Mode::captureText), L("hint.title.select.captureText"), idleRows,
         CaptureModeTarget::overlay(Mode::captureText)},
        {"idle record", HintPanelState::idle(Mode::record), L("hint.title.select.record"), idleRows,
         CaptureModeTarget::overlay(Mode::record)},
        {"idle scroll", HintPanelState::idle(Mode::scrollCapture), L("hint.title.select.scroll"), idleRows,
         CaptureModeTarget::overlay(Mode::scrollCapture)},
        {"idle translate", HintPanelState::idle(Mode::translate), L("hint.title.select.translate"), idleRows,
         CaptureModeTarget::overlay(Mode::translate)},
        {"pointer with removable windows",
         HintPanelState::pointer(true),
         L("hint.title.pointer"),
         {"hint.pointer.nudge", "hint.pointer.zoom", "hint.pointer.addWindow", "hint.pointer.removeWindow",
          "hint.pointer.reframe", "hint.pointer.confirm"},
         std::nullopt},
        {"pointer",
         HintPanelState::pointer(false),
         L("hint.title.pointer"),
         {"hint.pointer.nudge", "hint.pointer.zoom", "hint.pointer.addWindow", "hint.pointer.reframe",
          "hint.pointer.confirm"},
         std::nullopt},
        {"tool select", HintPanelState::tool(Tool::select), L("hint.title.pointer"), {}, std::nullopt},
        {"tool arrow", HintPanelState::tool(Tool::arrow), tool("arrow"), strokes, std::nullopt},
        {"tool line", HintPanelState::tool(Tool::line), tool("line"), strokes, std::nullopt},
        {"tool rectangle", HintPanelState::tool(Tool::rectangle), tool("rectangle"), shapes, std::nullopt},
        {"tool ellipse", HintPanelState::tool(Tool::ellipse), tool("ellipse"), shapes, std::nullopt},
        {"tool pen", HintPanelState::tool(Tool::freehand), tool("pen"), pens, std::nullopt},
        {"tool highlighter", HintPanelState::tool(Tool::highlighter), tool("highlighter"), pens, std::nullopt},
        {"tool text", HintPanelState::tool(Tool::text), tool("text"), texts, std::nullopt},
        {"tool step", HintPanelState::tool(Tool::stepBadge), tool("step"), texts, std::nullopt},
        {"tool watermark", HintPanelState::tool(Tool::watermark), tool("watermark"), texts, std::nullopt},
        {"tool mosaic", HintPanelState::tool(Tool::mosaic), tool("mosaic"), masks, std::nullopt},
        {"tool blur", HintPanelState::tool(Tool::blur), tool("blur"), masks, std::nullopt},
        {"tool magnifier", HintPanelState::tool(Tool::magnifier), tool("magnifier"), {"hint.lens.zoom"}, std::nullopt},
        {"tool spotlight",
         HintPanelState::tool(Tool::spotlight),
         tool("spotlight"),
         {"hint.shape.opacity", "hint.shape.width", "hint.shape.reset"},
         std::nullopt},
        {"tool crop", HintPanelState::tool(Tool::crop), tool("crop"), {"hint.crop.draw"}, std::nullopt},
        {"several selected", HintPanelState::selected(SelectedHint::generic()), L("hint.title.selected.generic"),
         QStringList{"hint.sel.size", "hint.sel.rotate"} + selectedTail + QStringList{"hint.sel.deselect"},
         std::nullopt},
        {"text selected", HintPanelState::selected(SelectedHint::of(AnnotationKindCase::text)),
         L("hint.title.selected", L("annotation.tool.text")),
         QStringList{"hint.sel.size", "hint.sel.rotate"} + selectedTail +
             QStringList{"hint.sel.editText", "hint.sel.deselect"},
         std::nullopt},
        {"magnifier selected", HintPanelState::selected(SelectedHint::of(AnnotationKindCase::magnifier)),
         L("hint.title.selected", L("annotation.tool.magnifier")),
         QStringList{"hint.sel.size", "hint.sel.lensPan", "hint.sel.lensZoom"} + selectedTail +
             QStringList{"hint.sel.deselect"},
         std::nullopt},
        {"dragging",
         HintPanelState::dragging(),
         L("hint.title.dragging"),
         {"hint.drag.square", "hint.drag.center", "hint.drag.nudge", "hint.drag.cancel"},
         std::nullopt},
        {"element pick",
         HintPanelState::elementPick(),
         L("hint.title.element"),
         {"hint.element.level", "hint.element.capture", "hint.element.copy"},
         std::nullopt},
        {"text editing",
         HintPanelState::textEditing(),
         L("hint.title.textEditing"),
         {"hint.edit.commit", "hint.edit.newline", "hint.edit.size", "hint.edit.cancel"},
         std::nullopt},
        {"ocr", HintPanelState::ocr(), L("hint.title.ocr"), {"hint.ocr.select", "hint.ocr.copy"}, std::nullopt},
        {"record armed",
         HintPanelState::recordArmed(),
         L("hint.title.recordArmed"),
         {"hint.armed.start", "hint.armed.zoom"},
         std::nullopt},
    };
}

QList<HintPanelState> everyState()
{
    QList<HintPanelState> states;
    for (const StateCase& c : stateCases())
        states << c.state;
    return states;
}

}  // namespace

TEST_F(HintPanelContentTest, EveryStateHasItsTitleRowsAndChipsAndTheElementRowFollowsTheChannel)
{
    for (const BuildTarget& target : {BuildTarget::stiktoDirect, BuildTarget::stiktoAppStore}) {
        BuildTarget::setCurrentForTesting(target);
        for (const StateCase& c : stateCases()) {
            SCOPED_TRACE(c.name + " " + target.name().toStdString());
            QList<Row> expected;
            for (const QString& key : c.rowKeys)
                if (key != QLatin1String("hint.idle.element") || target.axElementDetectionEnabled())
                    expected << HintPanelContent::row(L(key));
            const HintPanelContent content = HintPanelContent::content(c.state);
            EXPECT_EQ(content.title, c.title);
            EXPECT_EQ(content.rows, expected);
            EXPECT_EQ(content.modes, c.modes);
        }
    }
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    // Read as a person would: the colour row only while taking a screenshot.
    EXPECT_EQ(HintPanelContent::content(HintPanelState::idle(Mode::annotate)).rows.size(), 5);
    EXPECT_EQ(HintPanelContent::content(HintPanelState::idle(Mode::captureText)).rows.size(), 4);
    EXPECT_EQ(HintPanelContent::content(HintPanelState::pointer(true)).rows[3].text, "Remove a window");
}

TEST_F(HintPanelContentTest, ARowIsSplitAtItsFirstBarWithShortcutsWrittenOut)
{
    struct Case {
        std::string name;
        QString localized;
        Row row;
    };
    const QList<Case> cases{
        {"text and key", "Copy|C", {"Copy", "C"}},
        {"no bar: no key cap", "Copy", {"Copy", ""}},
        {"a second bar stays in the key", "A|B|C", {"A", "B|C"}},
        {"empty key", "Copy|", {"Copy", ""}},
        {"combination", "Copy|{Ctrl+C}", {"Copy", "Ctrl+C"}},
        {"several beside words", "Go|{Tab} D or {Shift+Return}", {"Go", "Tab D or Shift+Return"}},
        {"a modifier alone", "Pick|Hold {Ctrl}", {"Pick", "Hold Ctrl"}},
        {"braces that hold no key stay", "X|{not a key} {", {"X", "{not a key} {"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HintPanelContent::row(c.localized), c.row);
    }
    // A text missing from every table is its key, without a key cap.
    EXPECT_EQ(HintPanelContent::row(L("hint.no.such.row")), (Row{"hint.no.such.row", ""}));
}

TEST_F(HintPanelContentTest, CaptionsInEveryLanguageUseThisDesktopsKeyNames)
{
    BuildTarget::setCurrentForTesting(BuildTarget::stiktoDirect);
    for (const AppLanguage language : Platform::allCases<AppLanguage>()) {
        if (language == AppLanguage::system)
            continue;
        LocalizationManager::shared().apply(language);
        for (const HintPanelState& state : everyState()) {
            const HintPanelContent content = HintPanelContent::content(state);
            EXPECT_FALSE(content.title.startsWith(QLatin1String("hint.")) || content.title.contains(u'%'))
                << content.title.toStdString();
            for (const Row& row : content.rows) {
                const QString both = row.text + row.key;
                EXPECT_FALSE(row.text.startsWith(QLatin1String("hint.")) || row.key.isEmpty()) << both.toStdString();
                // No other platform's modifier glyphs, and every braced shortcut was understood.
                for (const QChar glyph : {u'⌘', u'⌃', u'⌥', u'⇧', u'{', u'}'})
                    EXPECT_FALSE(both.contains(glyph)) << both.toStdString();
            }
        }
        EXPECT_TRUE(HintPanelContent::footer().contains(L("key.ctrl") + QStringLiteral("+/")))
            << HintPanelContent::footer().toStdString();
    }
    LocalizationManager::shared().apply(AppLanguage::de);
    EXPECT_EQ(HintPanelContent::content(HintPanelState::ocr()).rows[1].key, "Strg+C");
    LocalizationManager::shared().apply(AppLanguage::en);
    EXPECT_EQ(HintPanelContent::content(HintPanelState::idle(Mode::annotate)).rows[2].key, "C Shift+C Alt+C");
    EXPECT_EQ(HintPanelContent::footer(), "Hide these hints: Ctrl+/");
}

TEST(HintPanelSelectedHint, EachKindNamesItsToolAndSaysWhetherItHasTextOrIsALens)
{
    struct Case {
        AnnotationKindCase kind;
        QString titleToolKey;
        bool editableText;
        bool isMagnifier;
    };
    const QList<Case> cases{
        {AnnotationKindCase::text, "annotation.tool.text", true, false},
        {AnnotationKindCase::stepBadge, "annotation.tool.step", true, false},
        {AnnotationKindCase::watermark, "annotation.tool.watermark", true, false},
        {AnnotationKindCase::image, "annotation.tool.image", false, false},
        {AnnotationKindCase::translatedText, "annotation.translate", false, false},
        {AnnotationKindCase::arrow, "annotation.tool.arrow", false, false},
        {AnnotationKindCase::line, "annotation.tool.line", false, false},
        {AnnotationKindCase::rectangle, "annotation.tool.rectangle", false, false},
        {AnnotationKindCase::ellipse, "annotation.tool.ellipse", false, false},
        {AnnotationKindCase::freehand, "annotation.tool.pen", false, false},
        {AnnotationKindCase::highlighter, "annotation.tool.highlighter", false, false},
        {AnnotationKindCase::mosaic, "annotation.tool.mosaic", false, false},
        {AnnotationKindCase::blur, "annotation.tool.blur", false, false},
        {AnnotationKindCase::magnifier, "annotation.tool.magnifier", false, true},
        {AnnotationKindCase::spotlight, "annotation.tool.spotlight", false, false},
    };
    ASSERT_EQ(cases.size(), qsizetype(Platform::allCases<AnnotationKindCase>().size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::toRaw(c.kind).toStdString());
        const SelectedHint hint = SelectedHint::of(c.kind);
        EXPECT_EQ(hint.titleToolKey, c.titleToolKey);
        EXPECT_EQ(hint.editableText, c.editableText);
        EXPECT_EQ(hint.isMagnifier, c.isMagnifier);
        // Every kind's name is in the tables.
        EXPECT_NE(L(c.titleToolKey), c.titleToolKey);
    }
    EXPECT_EQ(SelectedHint::of(std::nullopt), SelectedHint::generic());
}
