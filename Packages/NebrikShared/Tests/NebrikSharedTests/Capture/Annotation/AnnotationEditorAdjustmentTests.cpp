// Wheel and key adjustments: sizes, opacity, leader width, the tool's
// defaults and Tab colour cycling.
#include "AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"

namespace AnnotationEditorTest {
namespace {

class AdjustmentTest : public EditorTest {
protected:
    // Every case starts from no saved defaults: one case's choices must not
    // become the next one's start.
    AnnotationEditorController& open(QList<AnnotationElement> elements = {})
    {
        editor.reset();  // an editor that goes writes what it still holds
        defaults.remove(AnnotationStyleStore::defaultsKey);
        return EditorTest::open(std::move(elements));
    }
    qsizetype steps() const { return editor->history().stack().pastCount(); }
};

TEST_F(AdjustmentTest, SelectionSizesStepAndStopAtTheirBounds)
{
    AnnotationStyle style;
    style.fontSize = 9;
    style.lineWidth = 2;
    style.mosaicBlockSize = 79;
    const AnnotationElement label = make(AnnotationKind::text(QStringLiteral("a")), Geometry::point({5, 5}), style);
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9), style);
    const AnnotationElement mosaic = box(AnnotationKindCase::mosaic, QRectF(0, 0, 9, 9), style);
    const AnnotationElement lens = box(AnnotationKindCase::magnifier, QRectF(0, 0, 9, 9), style);
    NebrikAnnotation::TranslatedBlock block;
    AnnotationElement translated = make(AnnotationKind::translatedText(block), Geometry::rect(QRectF(0, 0, 9, 9)));
    translated.style.fontSize = 7;
    struct Case {
        AnnotationElement element;
        double delta;
        int times;
        std::function<double(const AnnotationElement&)> read;
        double expected;
    };
    const Case cases[] = {
        {label, -1, 1, [](const AnnotationElement& e) { return e.style.fontSize; }, 8},
        {rect, -1, 3, [](const AnnotationElement& e) { return e.style.lineWidth; }, 1},
        {mosaic, 1, 3, [](const AnnotationElement& e) { return e.style.mosaicBlockSize; }, 80},
        {lens, 1, 1, [](const AnnotationElement& e) { return e.style.magnifierZoom.value_or(-1); }, 5},
        {translated, -1, 5, [](const AnnotationElement& e) { return e.style.fontSize; }, 6},
    };
    for (const Case& c : cases) {
        AnnotationEditorController& e = open({c.element});
        e.selection().setPrimary(c.element.id);
        for (int i = 0; i < c.times; ++i)
            e.adjustments().adjustPrimaryProperty(c.delta);
        EXPECT_EQ(c.read(at(c.element.id)), c.expected) << int(c.element.kind.kindCase());
    }
    AnnotationEditorController& e = open({translated});
    e.selection().setPrimary(translated.id);
    e.adjustments().adjustPrimaryProperty(-1);
    EXPECT_TRUE(at(translated.id).kind.block()->fontSizeLocked) << "a resized block keeps its size";
}

TEST_F(AdjustmentTest, QuickNotchesAreOneUndoStepSlowOnesEach)
{
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9));
    struct Case {
        double gap;
        qsizetype steps;
    };
    for (const Case c : {Case{0.2, 1}, Case{1.0, 3}}) {
        AnnotationEditorController& e = open({rect});
        e.selection().setPrimary(rect.id);
        for (int i = 0; i < 3; ++i) {
            e.adjustments().adjustPrimaryProperty(1);
            scheduler.advance(c.gap);
        }
        scheduler.advance(AnnotationEditHistory::runCloseDelay);
        EXPECT_EQ(steps(), c.steps) << c.gap;
    }
}

TEST_F(AdjustmentTest, ElementOpacityFromTheWheel)
{
    AnnotationStyle style;
    style.opacity = 0.9;
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9), style);
    const AnnotationElement marker = make(AnnotationKindCase::highlighter, Geometry::path({{0, 0}, {9, 9}}), style);
    AnnotationEditorController& e = open({rect, marker});
    std::optional<double> last;
    for (int i = 0; i < 10; ++i)
        last = e.adjustments().adjustOpacity(rect.id, 1);
    EXPECT_EQ(last, 1.0);
    EXPECT_EQ(at(rect.id).style.opacity, 1.0);
    EXPECT_EQ(e.style().elementOpacity(), 1.0);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_EQ(steps(), 1) << "nothing selected, still a change of the document: one step";
    // A highlighter's opacity is remembered under freehand.
    e.adjustments().adjustOpacity(marker.id, -10);
    e.style().flush();
    EXPECT_NEAR(AnnotationStyleStore::load(defaults).toolOpacity->value(QStringLiteral("freehand")), 0.6, 1e-9);
    EXPECT_FALSE(e.adjustments().adjustOpacity(QUuid::createUuid(), 1));
}

TEST_F(AdjustmentTest, AWheelChangeToAnUnselectedElementIsAStepOfItsOwn)
{
    struct Case {
        const char* name;
        bool deleteFirst;  // a deletion is in the history before the wheel
        bool waitForRun;   // the run closes on its timer before Ctrl+Z
    };
    const Case cases[] = {
        {"an empty history, Ctrl+Z at once", false, false},
        {"an empty history, the run closed", false, true},
        {"after a deletion, Ctrl+Z at once", true, false},
        {"after a deletion, the run closed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnnotationElement gone = box(AnnotationKindCase::ellipse, QRectF(50, 50, 20, 20));
        const AnnotationElement hovered = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9));
        AnnotationEditorController& e = open({gone, hovered});
        if (c.deleteFirst) {
            e.selection().setPrimary(gone.id);
            e.elementCommands().deleteSelected();
            e.clearSelection();
        }
        const qsizetype before = steps();
        e.adjustments().adjustOpacity(hovered.id, -10);
        e.adjustments().adjustOpacity(hovered.id, -5);
        if (c.waitForRun)
            scheduler.advance(AnnotationEditHistory::runCloseDelay);
        e.elementCommands().performUndo();
        EXPECT_EQ(at(hovered.id).style.opacity, 1.0) << "the wheel's change is undone";
        EXPECT_EQ(elements().size(), c.deleteFirst ? 1 : 2) << "and nothing before it";
        EXPECT_EQ(steps(), before);
        if (c.deleteFirst) {
            e.elementCommands().performUndo();
            EXPECT_EQ(elements().size(), 2) << "the deletion is the next step";
        }
    }
}

TEST_F(AdjustmentTest, MosaicAndBlurStayOpaqueUnderTheWheel)
{
    for (const AnnotationKindCase kind : {AnnotationKindCase::mosaic, AnnotationKindCase::blur}) {
        const AnnotationElement censor = box(kind, QRectF(0, 0, 50, 50));
        AnnotationEditorController& e = open({censor});
        e.selection().setPrimary(censor.id);
        changes = 0;
        EXPECT_EQ(e.adjustments().adjustOpacity(censor.id, -20), 1.0);
        scheduler.advance(AnnotationEditHistory::runCloseDelay);
        EXPECT_EQ(at(censor.id), censor);
        EXPECT_EQ(steps(), 0);
        EXPECT_EQ(changes, 0);
    }
    // A magnifier is no censor: its opacity still moves, and no control follows.
    const AnnotationElement lens = box(AnnotationKindCase::magnifier, QRectF(0, 0, 50, 50));
    AnnotationEditorController& e = open({lens});
    EXPECT_NEAR(*e.adjustments().adjustOpacity(lens.id, -10), 0.7, 1e-9);
    EXPECT_EQ(e.style().elementOpacity(), 1.0);
}

TEST_F(AdjustmentTest, LeaderWidthStartsFromEight)
{
    AnnotationStyle withLeader;
    withLeader.leaderTip = QPointF(100, 100);
    const AnnotationElement callout =
        make(AnnotationKind::text(QStringLiteral("a")), Geometry::point({5, 5}), withLeader);
    const AnnotationElement plain = make(AnnotationKind::text(QStringLiteral("b")), Geometry::point({5, 5}));
    AnnotationEditorController& e = open({callout, plain});
    e.adjustments().adjustLeaderWidth(callout.id, 1);
    EXPECT_EQ(at(callout.id).style.leaderWidth, 9);
    for (int i = 0; i < 30; ++i)
        e.adjustments().adjustLeaderWidth(callout.id, -1);
    EXPECT_EQ(at(callout.id).style.leaderWidth, 1.5);
    changes = 0;
    e.adjustments().adjustLeaderWidth(plain.id, 1);
    EXPECT_EQ(at(plain.id), plain);
    EXPECT_EQ(changes, 0);
}

TEST_F(AdjustmentTest, ToolDefaultsStepWithinTheirBoundsAndChangeNoElement)
{
    struct Case {
        AnnotationTool tool;
        double delta;
        std::function<double(const AnnotationEditorController&)> read;
        double expected;
    };
    const auto font = [](const AnnotationEditorController& e) { return e.style().textFontSize(); };
    const auto width = [](const AnnotationEditorController& e) { return e.style().lineWidth(); };
    const Case cases[] = {
        {AnnotationTool::text, -1, font, 10},  // from 11
        {AnnotationTool::line, 100, width, 50},
        {AnnotationTool::blur, -100, [](const AnnotationEditorController& e) { return e.style().blurRadius(); }, 2},
        {AnnotationTool::magnifier, 100, [](const AnnotationEditorController& e) { return e.style().magnifierZoom(); },
         8},
    };
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9));
    for (const Case& c : cases) {
        AnnotationEditorController& e = open({rect});
        e.setTool(c.tool);
        e.style().setTextFontSize(11);
        e.adjustments().adjustToolProperty(c.delta);
        EXPECT_EQ(c.read(e), c.expected) << Platform::toRaw(c.tool).toStdString();
        EXPECT_EQ(at(rect.id), rect);
        EXPECT_EQ(steps(), 0);
    }
    // The select tool changes nothing, yet saves.
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::select);
    const double before = e.style().lineWidth();
    e.adjustments().adjustToolProperty(5);
    EXPECT_EQ(e.style().lineWidth(), before);
    EXPECT_TRUE(defaults.data(AnnotationStyleStore::defaultsKey));
}

TEST_F(AdjustmentTest, TabCyclesThroughTheOfferedColours)
{
    struct Case {
        const char* name;
        RGBAColor from;
        bool backward;
        bool withRecent;
        RGBAColor to;
    };
    const RGBAColor nearRed{1, 0.24, 0.19, 0.2};
    const RGBAColor grey{0.5, 0.5, 0.5, 1};
    const RGBAColor odd{0.3, 0.1, 0.9, 1};
    const Case cases[] = {
        {"near red forward", nearRed, false, false, RGBAColor::yellowColor()},
        {"near red backward", nearRed, true, false, RGBAColor::blackColor()},
        {"near red backward with a recent colour", nearRed, true, true, grey},
        {"the recent colour forward wraps to red", grey, false, true, RGBAColor::redColor()},
        {"unlisted forward", odd, false, false, RGBAColor::redColor()},
        {"unlisted backward", odd, true, false, RGBAColor::redColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.remove(NebrikShared::RecentAnnotationColors::defaultsKey);
        if (c.withRecent)
            defaults.set(NebrikShared::RecentAnnotationColors::defaultsKey, QVariantList{QVariantList{0.5, 0.5, 0.5}});
        NebrikShared::RecentAnnotationColors recent(defaults, scheduler);
        const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9));
        AnnotationDocument document = blankDocument();
        document.elements = {rect};
        AnnotationEditorController& e = openDocument(document, &recent);
        e.selection().setPrimary(rect.id);
        e.style().setStrokeColor(c.from);
        e.adjustments().cycleColor(c.backward);
        EXPECT_EQ(e.style().strokeColor(), c.to);
        EXPECT_EQ(e.element(rect.id)->style.strokeColor, c.to);
        EXPECT_EQ(e.history().stack().pastCount(), 1);
    }
}

}  // namespace
}  // namespace AnnotationEditorTest
