// Single resets, the double tap that resets a tool, and the outline width,
// shadow and dash amounts.
#include "AnnotationEditorFixture.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace AnnotationEditorTest {
namespace {

class ResetTest : public EditorTest {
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
    static double interval() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0; }
    AnnotationStyleStore saved()
    {
        editor->style().flush();
        // A written record holds every map; nothing written would read as none.
        EXPECT_TRUE(defaults.data(AnnotationStyleStore::defaultsKey));
        return AnnotationStyleStore::load(defaults);
    }
};

TEST_F(ResetTest, DoubleTapOnTheArrowRestoresItsDefaults)
{
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::arrow);
    e.styleCommands().setToggle(AnnotationStyleControls::dashed, true);
    e.styleCommands().setToggle(AnnotationStyleControls::shadow, true);
    e.styleCommands().setToggle(AnnotationStyleControls::outline, false);
    e.styleCommands().setElementOpacity(0.4);
    e.styleCommands().amounts().adjust(AnnotationStyleControls::dashLength, 3);
    e.adjustments().adjustToolProperty(5);
    e.setTool(AnnotationTool::rectangle);
    e.styleCommands().handleToolTap(AnnotationTool::arrow);
    EXPECT_EQ(e.tool(), AnnotationTool::arrow);
    EXPECT_TRUE(e.style().dashed()) << "a single tap only selects";
    scheduler.advance(interval());
    e.styleCommands().handleToolTap(AnnotationTool::arrow);
    EXPECT_EQ(e.tool(), AnnotationTool::arrow);
    EXPECT_EQ(e.style().memory.rememberedWidth(AnnotationTool::arrow), 12);
    EXPECT_EQ(e.style().lineWidth(), 12);
    EXPECT_TRUE(e.style().outlineEnabled());
    EXPECT_FALSE(e.style().shadowEnabled());
    EXPECT_FALSE(e.style().dashed());
    EXPECT_FALSE(e.style().fillEnabled());
    EXPECT_EQ(e.style().elementOpacity(), 1);
    const AnnotationStyleStore store = saved();
    for (const auto* map : {&*store.toolDashed, &*store.toolShadow, &*store.toolOutline})
        EXPECT_FALSE(map->contains(QStringLiteral("arrow")));
    EXPECT_FALSE(store.toolDashLength->contains(QStringLiteral("arrow")));
    EXPECT_FALSE(store.toolOpacity->contains(QStringLiteral("arrow")));
}

TEST_F(ResetTest, TapSequences)
{
    struct Tap {
        AnnotationTool tool;
        double after;  // seconds since the previous tap, in double-click intervals
    };
    struct Case {
        const char* name;
        QList<Tap> taps;
        AnnotationTool toolAfter;
        bool textReset;
    };
    const Case cases[] = {
        {"two slow taps return to select",
         {{AnnotationTool::line, 0}, {AnnotationTool::line, 1.5}},
         AnnotationTool::select,
         false},
        {"three quick taps on text: select, reset, back to select",
         {{AnnotationTool::text, 0}, {AnnotationTool::text, 0.5}, {AnnotationTool::text, 0.5}},
         AnnotationTool::select,
         true},
        {"two tools quickly are two single taps",
         {{AnnotationTool::text, 0}, {AnnotationTool::line, 0.2}},
         AnnotationTool::line,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open();
        e.setTool(AnnotationTool::text);
        e.styleCommands().setTextFontSize(70);
        e.setTool(AnnotationTool::arrow);
        for (const Tap& tap : c.taps) {
            scheduler.advance(tap.after * interval());
            e.styleCommands().handleToolTap(tap.tool);
        }
        EXPECT_EQ(e.tool(), c.toolAfter);
        EXPECT_EQ(e.style().memory.rememberedFontSize(AnnotationTool::text), c.textReset ? 40 : 70);
    }
}

TEST_F(ResetTest, ToolResetsReachTheKindsThatFollowTheTool)
{
    AnnotationStyle worn;
    worn.lineWidth = 30;
    worn.opacity = 0.3;
    worn.dashed = true;
    worn.rotation = 15;
    const AnnotationElement marker = make(AnnotationKindCase::highlighter, Geometry::path({{0, 0}, {9, 9}}), worn);
    {
        SCOPED_TRACE("the highlighter reset leaves a highlighter stroke, which follows freehand");
        AnnotationEditorController& e = open({marker});
        e.selection().setPrimary(marker.id);
        e.styleCommands().resetToolToDefault(AnnotationTool::highlighter);
        EXPECT_EQ(e.style().memory.rememberedWidth(AnnotationTool::highlighter), 8);
        EXPECT_EQ(at(marker.id), marker);
        EXPECT_EQ(steps(), 1);
    }
    {
        SCOPED_TRACE("the freehand reset reaches it");
        AnnotationEditorController& e = open({marker});
        e.selection().setPrimary(marker.id);
        e.styleCommands().resetToolToDefault(AnnotationTool::freehand);
        const AnnotationStyle& s = at(marker.id).style;
        EXPECT_EQ(s.lineWidth, 8);
        EXPECT_EQ(s.opacity, 1);
        EXPECT_FALSE(s.dashed);
        EXPECT_FALSE(s.rotation);
    }
}

TEST_F(ResetTest, TheSpotlightResetVeilsEverySpotlightAndClearsOnlyTheSelected)
{
    AnnotationStyle styled;
    styled.textOutline = true;
    styled.shadow = true;
    styled.rotation = 20;
    styled.fillColor = RGBAColor::blackColor().withAlpha(0.8);
    const AnnotationElement a = box(AnnotationKindCase::spotlight, QRectF(0, 0, 50, 50), styled);
    const AnnotationElement b = box(AnnotationKindCase::spotlight, QRectF(60, 0, 50, 50), styled);
    AnnotationEditorController& e = open({a, b});
    e.style().setSpotlightVeilOpacity(0.8);
    e.selection().setPrimary(a.id);
    e.styleCommands().resetToolToDefault(AnnotationTool::spotlight);
    EXPECT_EQ(e.style().spotlightVeilOpacity(), 0.5);
    for (const QUuid& id : {a.id, b.id})
        EXPECT_EQ(at(id).style.fillColor, RGBAColor::blackColor().withAlpha(0.5));
    EXPECT_FALSE(at(a.id).style.textOutline);
    EXPECT_FALSE(at(a.id).style.shadow);
    EXPECT_FALSE(at(a.id).style.rotation);
    EXPECT_TRUE(at(b.id).style.textOutline);
    EXPECT_EQ(at(b.id).style.rotation, 20);
    EXPECT_EQ(steps(), 1);
    e.styleCommands().resetToolToDefault(AnnotationTool::spotlight);
    EXPECT_EQ(steps(), 1) << "nothing changed the second time";
}

TEST_F(ResetTest, SingleResetsKeepOrDropTheAmounts)
{
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::rectangle);
    e.styleCommands().adjustFillOpacity(-4);
    e.styleCommands().amounts().adjustShadowVector({18, 24});
    e.styleCommands().resetToggle(AnnotationStyleControls::fill);
    AnnotationStyleStore store = saved();
    EXPECT_EQ(store.toolFill->value(QStringLiteral("rectangle"), true), false);
    EXPECT_FALSE(store.toolFillOpacity->contains(QStringLiteral("rectangle")));
    e.styleCommands().resetToggle(AnnotationStyleControls::shadow);
    store = saved();
    EXPECT_EQ(store.toolShadowRadius->value(QStringLiteral("rectangle")), 5) << "the shadow reset keeps the amounts";
    EXPECT_TRUE(store.toolShadowOffset->contains(QStringLiteral("rectangle")));
    e.styleCommands().resetToggle(AnnotationStyleControls::effectShadow);
    store = saved();
    EXPECT_FALSE(store.toolShadowRadius->contains(QStringLiteral("rectangle")));
    EXPECT_FALSE(store.toolShadowOffset->contains(QStringLiteral("rectangle")));
    // A tool reset drops the fill switch but keeps its opacity.
    e.styleCommands().adjustFillOpacity(-4);
    e.styleCommands().resetToolToDefault(AnnotationTool::rectangle);
    store = saved();
    EXPECT_FALSE(store.toolFill->contains(QStringLiteral("rectangle")));
    EXPECT_NEAR(store.toolFillOpacity->value(QStringLiteral("rectangle")), 0.8, 1e-9);
}

TEST_F(ResetTest, OutlineResetsByTool)
{
    struct Case {
        AnnotationTool tool;
        const AnnotationToggleControl& control;
        bool outline;
    };
    const Case cases[] = {
        {AnnotationTool::magnifier, AnnotationStyleControls::effectOutline, true},
        {AnnotationTool::blur, AnnotationStyleControls::effectOutline, false},
        {AnnotationTool::arrow, AnnotationStyleControls::outline, true},
        {AnnotationTool::line, AnnotationStyleControls::outline, false},
        {AnnotationTool::text, AnnotationStyleControls::textOutline, true},
        {AnnotationTool::watermark, AnnotationStyleControls::watermarkOutline, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::toRaw(c.tool).toStdString());
        AnnotationEditorController& e = open();
        e.setTool(c.tool);
        e.styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, 3);
        e.styleCommands().resetToggle(c.control);
        EXPECT_EQ(e.style().outlineEnabled(), c.outline);
        EXPECT_FALSE(saved().toolOutlineWidth->contains(Platform::toRaw(c.tool)));
    }
    // A selected watermark loses its outline.
    AnnotationElement mark = watermark(QStringLiteral("W"));
    mark.style.textOutline = true;
    mark.style.outlineWidth = 3;
    AnnotationEditorController& e = open({mark});
    e.setTool(AnnotationTool::select);
    e.selection().setPrimary(mark.id);
    e.styleCommands().resetToggle(AnnotationStyleControls::watermarkOutline);
    EXPECT_FALSE(at(mark.id).style.textOutline);
    EXPECT_FALSE(at(mark.id).style.outlineWidth);
}

TEST_F(ResetTest, OutlineWidthAmounts)
{
    AnnotationElement mark = watermark(QStringLiteral("W"));
    mark.style.fontSize = 48;
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9));
    {
        AnnotationEditorController& e = open({mark, rect});
        e.selection().setPrimary(rect.id);
        e.styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, 1);
        EXPECT_EQ(at(rect.id), rect) << "a rectangle has no outline width";
        e.selection().setPrimary(mark.id);
        EXPECT_EQ(e.styleCommands().amounts().effective(AnnotationStyleControls::outlineWidth), 4);
        e.styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, 1);
        EXPECT_EQ(at(mark.id).style.outlineWidth, 5);
        EXPECT_TRUE(at(mark.id).style.textOutline);
    }
    {
        AnnotationEditorController& e = open();
        e.setTool(AnnotationTool::stepBadge);
        e.style().setTextFontSize(40);
        e.styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, 1);
        EXPECT_EQ(saved().toolOutlineWidth->value(QStringLiteral("stepBadge")), 5);
        e.setTool(AnnotationTool::text);
        EXPECT_EQ(e.styleCommands().amounts().effective(AnnotationStyleControls::outlineWidth), 6);
        EXPECT_FALSE(e.styleCommands().amounts().selected(AnnotationStyleControls::outlineWidth));
        for (int i = 0; i < 30; ++i)
            e.styleCommands().amounts().adjust(AnnotationStyleControls::outlineWidth, 1);
        EXPECT_EQ(e.styleCommands().amounts().effective(AnnotationStyleControls::outlineWidth), 24);
    }
}

TEST_F(ResetTest, ShadowAmounts)
{
    struct Drag {
        QSizeF vector;
        std::optional<double> radius;
        QSizeF offset;
    };
    const Drag drags[] = {{{3, 4}, 1, {0.45, 0.6}}, {{0.3, 0.3}, std::nullopt, {}}, {{300, 0}, 24, {18, 0}}};
    for (const Drag& d : drags) {
        AnnotationEditorController& e = open();
        e.setTool(AnnotationTool::rectangle);
        e.styleCommands().amounts().adjustShadowVector(d.vector);
        if (!d.radius) {
            e.style().flush();
            EXPECT_FALSE(defaults.data(AnnotationStyleStore::defaultsKey)) << "a tiny drag changes and saves nothing";
            EXPECT_FALSE(e.style().shadowEnabled());
            continue;
        }
        const AnnotationStyleStore store = saved();
        EXPECT_EQ(store.toolShadowRadius->value(QStringLiteral("rectangle")), *d.radius);
        const QList<double> offset = store.toolShadowOffset->value(QStringLiteral("rectangle"));
        ASSERT_EQ(offset.size(), 2);
        EXPECT_NEAR(offset.at(0), d.offset.width(), 1e-9);
        EXPECT_NEAR(offset.at(1), d.offset.height(), 1e-9);
    }
    AnnotationStyle shadowed;
    shadowed.shadowRadius = 10;
    shadowed.shadowOffset = QSizeF(3, 4);
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9), shadowed);
    AnnotationEditorController& e = open({rect});
    e.selection().setPrimary(rect.id);
    e.styleCommands().amounts().adjust(AnnotationStyleControls::shadowRadius, 2);
    EXPECT_EQ(at(rect.id).style.shadowRadius, 12);
    EXPECT_NEAR(at(rect.id).style.shadowOffset->width(), 5.4, 1e-9);
    EXPECT_NEAR(at(rect.id).style.shadowOffset->height(), 7.2, 1e-9);
    e.styleCommands().amounts().adjust(AnnotationStyleControls::shadowRadius, -30);
    EXPECT_EQ(at(rect.id).style.shadowRadius, 1);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_EQ(steps(), 1);
    AnnotationEditorController& fresh = open();
    fresh.styleCommands().amounts().adjust(AnnotationStyleControls::shadowRadius, 1);
    EXPECT_EQ(fresh.styleCommands().amounts().effective(AnnotationStyleControls::shadowRadius), 5);
}

TEST_F(ResetTest, DashAmounts)
{
    AnnotationStyle wide;
    wide.lineWidth = 8;
    const AnnotationElement pointer = arrow({0, 0}, {9, 9});
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9), wide);
    struct Case {
        AnnotationElement element;
        double steps, length;
    };
    for (const Case& c : {Case{pointer, 30, 120}, Case{rect, 30, 60}, Case{pointer, -50, 4}, Case{rect, -50, 4}}) {
        AnnotationEditorController& e = open({c.element});
        e.selection().setPrimary(c.element.id);
        e.styleCommands().amounts().adjust(AnnotationStyleControls::dashLength, c.steps);
        EXPECT_EQ(at(c.element.id).style.dashLength, c.length);
        EXPECT_TRUE(at(c.element.id).style.dashed);
    }
    const AnnotationElement label = make(AnnotationKind::text(QStringLiteral("a")), Geometry::point({5, 5}));
    AnnotationEditorController& e = open({label});
    e.setTool(AnnotationTool::select);
    e.selection().setPrimary(label.id);
    EXPECT_EQ(e.styleCommands().amounts().effective(AnnotationStyleControls::dashLength), 36);
    AnnotationEditorController& oval = open();
    oval.setTool(AnnotationTool::ellipse);
    EXPECT_EQ(oval.styleCommands().amounts().effective(AnnotationStyleControls::dashLength), 20);
}

}  // namespace
}  // namespace AnnotationEditorTest
