// The style commands: censor kind, opacity, effect strength, veil, default
// widths, colour (also live), fill, toggles, line width and font size.
#include "AnnotationEditorFixture.h"

#include <QSignalSpy>

namespace AnnotationEditorTest {
namespace {

class StyleCommandTest : public EditorTest {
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
    // Writes of the saved style defaults.
    std::unique_ptr<QSignalSpy> countWrites()
    {
        return std::make_unique<QSignalSpy>(&defaults, &Platform::UserDefaults::valueChanged);
    }
    // Shows the state the last undo step holds.
    void undo()
    {
        NebrikAnnotation::UndoStack stack = editor->history().stack();
        const std::optional<AnnotationSnapshot> back = stack.undo(editor->document().snapshot());
        ASSERT_TRUE(back);
        AnnotationDocument d = editor->document();
        d.elements = back->elements;
        editor->setDocument(d);
    }
    void setFillAlpha(const QUuid& id, double alpha)
    {
        AnnotationDocument d = editor->document();
        for (AnnotationElement& el : d.elements) {
            if (el.id == id)
                el.style.fillColor = el.style.strokeColor.withAlpha(alpha);
        }
        editor->setDocument(d);
    }
};

TEST_F(StyleCommandTest, TheCensorSwitch)
{
    const AnnotationElement mosaic = box(AnnotationKindCase::mosaic, QRectF(10, 10, 50, 50));
    const AnnotationElement pointer = arrow({100, 100}, {200, 200});
    {
        SCOPED_TRACE("mosaic and arrow selected, to blur");
        AnnotationEditorController& e = open({mosaic, pointer});
        e.setTool(AnnotationTool::select);
        e.selection().setPrimary(mosaic.id);
        e.selection().setCoSelected({pointer.id});
        e.styleCommands().setCensorBlur(true);
        EXPECT_EQ(e.tool(), AnnotationTool::blur);
        EXPECT_TRUE(at(mosaic.id).kind.is(AnnotationKindCase::blur));
        EXPECT_EQ(at(pointer.id), pointer);
        EXPECT_EQ(e.selection().primary(), mosaic.id);
        EXPECT_EQ(e.selection().coSelected(), QList<QUuid>{pointer.id});
        EXPECT_EQ(steps(), 1);
        undo();
        EXPECT_TRUE(at(mosaic.id).kind.is(AnnotationKindCase::mosaic));
    }
    {
        SCOPED_TRACE("nothing selected, to mosaic");
        AnnotationEditorController& e = open({mosaic});
        e.setTool(AnnotationTool::blur);
        e.styleCommands().setCensorBlur(false);
        EXPECT_EQ(e.tool(), AnnotationTool::mosaic);
        EXPECT_EQ(elements().at(0), mosaic);
        EXPECT_EQ(steps(), 0);
    }
    {
        SCOPED_TRACE("already blur: no tool change, still saved");
        AnnotationEditorController& e = open();
        e.setTool(AnnotationTool::blur);
        e.style().setLineWidth(3);  // a tool change would reload the width
        auto writes = countWrites();
        e.styleCommands().setCensorBlur(true);
        EXPECT_EQ(e.style().lineWidth(), 3);
        EXPECT_EQ(writes->count(), 1);
    }
}

TEST_F(StyleCommandTest, TheOpacityDial)
{
    struct Toggle {
        double from, to;
    };
    for (const Toggle t : {Toggle{1.0, 0.5}, Toggle{0.995, 0.5}, Toggle{0.99, 1.0}, Toggle{0.5, 1.0}}) {
        AnnotationEditorController& e = open();
        e.style().setElementOpacity(t.from);
        e.styleCommands().toggleElementOpacity();
        EXPECT_EQ(e.style().elementOpacity(), t.to) << t.from;
    }
    struct Adjust {
        double from, steps, to;
    };
    for (const Adjust a : {Adjust{1.0, -3, 0.85}, Adjust{0.1, -3, 0}, Adjust{0.9, 10, 1}}) {
        AnnotationEditorController& e = open();
        e.style().setElementOpacity(a.from);
        e.styleCommands().adjustElementOpacity(a.steps);
        EXPECT_NEAR(e.style().elementOpacity(), a.to, 1e-9) << a.from << " " << a.steps;
    }
    for (const double v : {1.7, -0.2, std::nan("")}) {
        AnnotationEditorController& e = open();
        e.styleCommands().setElementOpacity(v);
        EXPECT_EQ(e.style().elementOpacity(), v > 1 ? 1.0 : 0.0);
    }
    // Kinds without opacity keep theirs; three quick steps are one undo step.
    AnnotationStyle half;
    half.opacity = 0.7;
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9), half);
    const AnnotationElement mark = watermark(QStringLiteral("W"));
    const AnnotationElement mosaic = box(AnnotationKindCase::mosaic, QRectF(0, 0, 9, 9));
    const AnnotationElement spot = box(AnnotationKindCase::spotlight, QRectF(0, 0, 9, 9));
    AnnotationEditorController& e = open({rect, mark, mosaic, spot});
    e.selection().setPrimary(rect.id);
    e.selection().setCoSelected({mark.id, mosaic.id, spot.id});
    for (int i = 0; i < 3; ++i)
        e.styleCommands().adjustElementOpacity(-1);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_NEAR(at(rect.id).style.opacity, 0.85, 1e-9) << "from the dial's 1.0, not the element's 0.7";
    EXPECT_EQ(at(mark.id).style.opacity, mark.style.opacity);
    EXPECT_EQ(at(mosaic.id).style.opacity, 1);
    EXPECT_EQ(at(spot.id).style.opacity, 1);
    EXPECT_EQ(steps(), 1);
    e.styleCommands().resetElementOpacity();
    EXPECT_EQ(at(rect.id).style.opacity, 1);
    EXPECT_EQ(steps(), 2);
    e.style().flush();
    EXPECT_FALSE(AnnotationStyleStore::load(defaults).toolOpacity->contains(QStringLiteral("rectangle")));
}

TEST_F(StyleCommandTest, EffectStrengthRoundsPerKind)
{
    struct Case {
        AnnotationKindCase kind;
        double dialled, stored;
    };
    const Case cases[] = {{AnnotationKindCase::mosaic, 7.5, 8},
                          {AnnotationKindCase::blur, 2.5, 3},
                          {AnnotationKindCase::magnifier, 2.25, 2.3}};
    for (const Case& c : cases) {
        const AnnotationElement el = box(c.kind, QRectF(0, 0, 50, 50));
        AnnotationEditorController& e = open({el});
        e.setTool(AnnotationTool::select);
        e.selection().setPrimary(el.id);
        e.styleCommands().setEffectIntensity(c.dialled);
        EXPECT_EQ(e.styleCommands().effectIntensity(), c.stored);
        const AnnotationStyle& s = at(el.id).style;
        const double stored = c.kind == AnnotationKindCase::mosaic ? s.mosaicBlockSize
                              : c.kind == AnnotationKindCase::blur ? s.blurRadius
                                                                   : s.magnifierZoom.value_or(-1);
        EXPECT_EQ(stored, c.stored);
    }
    // No strength kind: nothing happens at all.
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::spotlight);
    auto writes = countWrites();
    changes = 0;
    e.styleCommands().setEffectIntensity(30);
    EXPECT_EQ(writes->count(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(e.styleCommands().effectIntensity(), 0);
    EXPECT_EQ(e.styleCommands().effectIntensityRange(), std::make_pair(4.0, 80.0));
    EXPECT_EQ(e.styleCommands().defaultEffectIntensity(), 16);
}

TEST_F(StyleCommandTest, TheVeilReachesEverySpotlightOnce)
{
    const AnnotationElement a = box(AnnotationKindCase::spotlight, QRectF(0, 0, 50, 50));
    const AnnotationElement b = box(AnnotationKindCase::spotlight, QRectF(60, 0, 50, 50));
    AnnotationEditorController& e = open({a, b});
    e.selection().setPrimary(a.id);
    changes = 0;
    e.styleCommands().setSpotlightVeilOpacity(0.7);
    EXPECT_EQ(at(a.id).style.fillColor, RGBAColor::blackColor().withAlpha(0.7));
    EXPECT_EQ(at(b.id).style.fillColor, RGBAColor::blackColor().withAlpha(0.7));
    EXPECT_EQ(changes, 1);
    e.styleCommands().setSpotlightVeilOpacity(0.7);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(steps(), 0);
}

TEST_F(StyleCommandTest, DefaultLineWidths)
{
    const AnnotationElement marker = make(AnnotationKindCase::highlighter, Geometry::path({{0, 0}, {9, 9}}));
    struct Case {
        AnnotationTool tool;
        bool selectMarker;
        double width;
    };
    for (const Case c : {Case{AnnotationTool::arrow, false, 12}, Case{AnnotationTool::text, false, 8},
                         Case{AnnotationTool::select, true, 8}, Case{AnnotationTool::spotlight, false, 8}}) {
        AnnotationEditorController& e = open({marker});
        e.setTool(c.tool);
        if (c.selectMarker)
            e.selection().setPrimary(marker.id);
        EXPECT_EQ(e.styleCommands().defaultLineWidth(), c.width);
    }
}

TEST_F(StyleCommandTest, AvailableColoursSkipNearDuplicates)
{
    defaults.set(NebrikShared::RecentAnnotationColors::defaultsKey,
                 QVariantList{QVariantList{1, 0.235, 0.19}, QVariantList{0.5, 0.5, 0.5}, QVariantList{0.51, 0.5, 0.5},
                              QVariantList{0.5, 0.52, 0.5}});
    NebrikShared::RecentAnnotationColors recent(defaults, scheduler);
    AnnotationDocument document = blankDocument();
    options.persistsDefaults = false;
    AnnotationEditorController& e = openDocument(document, &recent);
    QList<RGBAColor> expected = AnnotationStyleCommands::colorPalette();
    expected << RGBAColor{0.5, 0.5, 0.5, 1} << RGBAColor{0.5, 0.52, 0.5, 1};
    EXPECT_EQ(e.styleCommands().availableColors(), expected) << "0.02 apart counts as another colour";
    EXPECT_EQ(AnnotationStyleCommands::colorPalette().size(), 6);
}

TEST_F(StyleCommandTest, ALiveColourRunIsOneUndoStepAndOneWrite)
{
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 50, 50));
    AnnotationEditorController& e = open({rect});
    e.selection().setPrimary(rect.id);
    auto writes = countWrites();
    for (const RGBAColor c : {RGBAColor::blueColor(), RGBAColor::greenColor(), RGBAColor::yellowColor()}) {
        e.styleCommands().setStrokeColorLive(c);
        scheduler.advance(0.3);
    }
    EXPECT_EQ(at(rect.id).style.strokeColor, RGBAColor::yellowColor());
    EXPECT_EQ(steps(), 0);
    EXPECT_EQ(writes->count(), 0);
    scheduler.advance(0.15);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(writes->count(), 1);
    undo();
    EXPECT_EQ(at(rect.id).style.strokeColor, rect.style.strokeColor);
}

TEST_F(StyleCommandTest, ASwatchClickCommitsAPendingLiveRunFirst)
{
    AnnotationStyle filled;
    filled.fillColor = RGBAColor::redColor().withAlpha(0.4);
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 50, 50), filled);
    AnnotationEditorController& e = open({rect});
    e.selection().setPrimary(rect.id);
    e.styleCommands().setStrokeColorLive(RGBAColor::blueColor());
    e.styleCommands().setStrokeColor(RGBAColor::greenColor());
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(at(rect.id).style.fillColor, RGBAColor::greenColor().withAlpha(0.4)) << "the fill keeps its alpha";
    scheduler.advance(1);
    EXPECT_EQ(steps(), 2) << "the cancelled commit does not run again";
    undo();
    EXPECT_EQ(at(rect.id).style.strokeColor, RGBAColor::blueColor());
}

TEST_F(StyleCommandTest, FillTakesEachElementsOwnColourAtTheToolsOpacity)
{
    AnnotationStyle blue;
    blue.strokeColor = RGBAColor::blueColor();
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(0, 0, 50, 50), blue);
    const AnnotationElement oval = box(AnnotationKindCase::ellipse, QRectF(0, 0, 50, 50));
    const AnnotationElement pointer = arrow({0, 0}, {9, 9});
    AnnotationEditorController& e = open({rect, oval, pointer});
    e.setTool(AnnotationTool::select);
    e.selection().setPrimary(rect.id);
    e.selection().setCoSelected({oval.id, pointer.id});
    e.styleCommands().setFilled(true);
    EXPECT_EQ(at(rect.id).style.fillColor, RGBAColor::blueColor());
    EXPECT_EQ(at(oval.id).style.fillColor, oval.style.strokeColor);
    EXPECT_EQ(at(pointer.id), pointer);
    e.styleCommands().adjustFillOpacity(-30);
    EXPECT_EQ(e.styleCommands().selectedFillOpacity(), 0.05);
    EXPECT_EQ(at(oval.id).style.fillColor->alpha, 0.05);
    e.styleCommands().adjustFillOpacity(19);
    EXPECT_NEAR(e.styleCommands().effectiveFillOpacity(), 1.0, 1e-9);
    EXPECT_FALSE(e.styleCommands().selectedFillOpacity()) << "full opacity shows no number";
    e.styleCommands().adjustFillOpacity(-1);
    ASSERT_TRUE(e.styleCommands().selectedFillOpacity());
    EXPECT_NEAR(*e.styleCommands().selectedFillOpacity(), 0.95, 1e-9);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_EQ(steps(), 2) << "the toggle, then one run";
    // 0.999 and above read as no number worth showing.
    setFillAlpha(rect.id, 0.999);
    EXPECT_FALSE(e.styleCommands().selectedFillOpacity());
    // With an arrow as the primary selection, the arrow tool's entries are used.
    e.selection().setPrimary(pointer.id);
    e.styleCommands().setFilled(false);
    e.style().flush();
    EXPECT_EQ(AnnotationStyleStore::load(defaults).toolFill->value(QStringLiteral("arrow"), true), false);
    EXPECT_EQ(AnnotationStyleStore::load(defaults).toolFill->value(QStringLiteral("rectangle")), true);
}

TEST_F(StyleCommandTest, FillOpacityNeedsASelectionOrAShapeTool)
{
    AnnotationEditorController& e = open();
    e.setTool(AnnotationTool::arrow);
    auto writes = countWrites();
    e.styleCommands().adjustFillOpacity(-2);
    EXPECT_FALSE(e.style().fillEnabled());
    EXPECT_EQ(writes->count(), 0);
    e.setTool(AnnotationTool::ellipse);
    e.styleCommands().adjustFillOpacity(-2);
    EXPECT_TRUE(e.style().fillEnabled());
    EXPECT_NEAR(*e.styleCommands().selectedFillOpacity(), 0.9, 1e-9);
    scheduler.advance(AnnotationEditHistory::runCloseDelay);
    EXPECT_EQ(steps(), 0);
}

TEST_F(StyleCommandTest, TogglesChangeTheirKindsAndAlwaysRecordAStep)
{
    struct Case {
        const char* name;
        const AnnotationToggleControl& control;
        AnnotationKindCase changed;  // a kind the toggle reaches
        AnnotationKindCase kept;     // a kind it leaves
        std::function<bool(const AnnotationStyle&)> read;
    };
    const Case cases[] = {
        {"outline", AnnotationStyleControls::outline, AnnotationKindCase::line, AnnotationKindCase::mosaic,
         [](const AnnotationStyle& s) { return s.outline; }},
        {"text outline", AnnotationStyleControls::textOutline, AnnotationKindCase::stepBadge, AnnotationKindCase::blur,
         [](const AnnotationStyle& s) { return s.textOutline; }},
        {"effect outline", AnnotationStyleControls::effectOutline, AnnotationKindCase::spotlight,
         AnnotationKindCase::stepBadge, [](const AnnotationStyle& s) { return s.textOutline; }},
        {"dashed", AnnotationStyleControls::dashed, AnnotationKindCase::mosaic, AnnotationKindCase::image,
         [](const AnnotationStyle& s) { return s.dashed; }},
        {"shadow", AnnotationStyleControls::shadow, AnnotationKindCase::rectangle, AnnotationKindCase::image,
         [](const AnnotationStyle& s) { return s.shadow; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationStyle amounts;
        amounts.outlineWidth = 5;
        amounts.shadowRadius = 7;
        amounts.dashLength = 30;
        const AnnotationElement reached = box(c.changed, QRectF(0, 0, 9, 9), amounts);
        AnnotationElement left = box(AnnotationKindCase::rectangle, QRectF(0, 0, 9, 9));
        left.kind = c.kept == AnnotationKindCase::image ? left.kind : AnnotationKind(c.kept);
        AnnotationEditorController& e = open({reached, left});
        e.selection().setPrimary(reached.id);
        if (c.kept != AnnotationKindCase::image)
            e.selection().setCoSelected({left.id});
        for (const bool on : {true, false, false}) {
            e.styleCommands().setToggle(c.control, on);
            EXPECT_EQ(c.read(at(reached.id).style), on);
        }
        if (c.kept != AnnotationKindCase::image) {
            EXPECT_EQ(at(left.id), left);
        }
        EXPECT_EQ(at(reached.id).style.outlineWidth, 5);
        EXPECT_EQ(at(reached.id).style.shadowRadius, 7);
        EXPECT_EQ(at(reached.id).style.dashLength, 30);
        EXPECT_EQ(steps(), 3) << "a step even when nothing changed";
    }
}

TEST_F(StyleCommandTest, WidthAndFontSizeRules)
{
    const AnnotationElement label = make(AnnotationKind::text(QStringLiteral("a")), Geometry::point({5, 5}));
    const AnnotationElement pointer = arrow({0, 0}, {9, 9});
    {
        SCOPED_TRACE("a width with the text tool");
        AnnotationEditorController& e = open({label, pointer});
        e.setTool(AnnotationTool::text);
        e.selection().setPrimary(label.id);
        e.selection().setCoSelected({pointer.id});
        e.styleCommands().setLineWidth(5);
        EXPECT_EQ(e.style().lineWidth(), 5);
        EXPECT_FALSE(e.style().memory.rememberedWidth(AnnotationTool::text));
        EXPECT_EQ(at(label.id).style.lineWidth, 5);
        EXPECT_EQ(at(pointer.id).style.lineWidth, 5);
        EXPECT_EQ(steps(), 0);
    }
    {
        SCOPED_TRACE("a width with the arrow tool, the current tool's entry");
        AnnotationEditorController& e = open({label});
        e.selection().setPrimary(label.id);
        e.styleCommands().setLineWidth(20);
        EXPECT_EQ(e.style().memory.rememberedWidth(AnnotationTool::arrow), 20);
    }
    {
        SCOPED_TRACE("a font size with the arrow tool and nothing selected");
        AnnotationEditorController& e = open();
        e.styleCommands().setTextFontSize(30);
        EXPECT_EQ(e.style().textFontSize(), 30);
        EXPECT_EQ(e.style().memory.rememberedFontSize(AnnotationTool::text), 40);
        EXPECT_FALSE(e.style().memory.rememberedFontSize(AnnotationTool::arrow));
    }
    {
        SCOPED_TRACE("a font size for a selected badge");
        const AnnotationElement step = badge(QStringLiteral("1"), {30, 30});
        AnnotationEditorController& e = open({step});
        e.setTool(AnnotationTool::select);
        e.selection().setPrimary(step.id);
        e.styleCommands().setTextFontSize(50);
        EXPECT_EQ(e.style().memory.rememberedFontSize(AnnotationTool::stepBadge), 50);
        EXPECT_EQ(at(step.id).style.fontSize, 50);
    }
}

}  // namespace
}  // namespace AnnotationEditorTest
