// The tool change, the style each tool and selection shows, and the values a
// new element gets.
#include "AnnotationEditorFixture.h"

#include <QSignalSpy>

namespace AnnotationEditorTest {
namespace {

class StyleStateTest : public EditorTest {};

TEST_F(StyleStateTest, AssigningTheCurrentToolChangesNothingButAnnounces)
{
    const AnnotationElement a = arrow({10, 10}, {200, 10});
    AnnotationEditorController& e = open({a});
    e.selection().setPrimary(a.id);
    e.recognition().setOcrMode(true);
    e.style().setLineWidth(17);
    QSignalSpy spy(&e, &AnnotationEditorController::changed);
    changes = 0;
    e.setTool(AnnotationTool::arrow);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Field>(), Field::tool);
    EXPECT_EQ(e.selection().primary(), a.id);
    EXPECT_EQ(e.style().lineWidth(), 17);
    EXPECT_TRUE(e.recognition().ocrMode());
    EXPECT_EQ(changes, 0);
}

TEST_F(StyleStateTest, ToolChangesMoveTheStyleToTheNewTool)
{
    struct Step {
        AnnotationTool tool;
        RGBAColor color;       // strokeColor after the change
        double lineWidth;      // lineWidth after the change
        double textFontSize;   // textFontSize after the change
        bool outline, shadow;  // the toggles after the change
    };
    struct Case {
        const char* name;
        std::function<void(AnnotationEditorController&)> before;
        QList<Step> steps;
    };
    const RGBAColor red = RGBAColor::redColor(), blue = RGBAColor::blueColor(), white = RGBAColor::whiteColor();
    const Case cases[] = {
        {"rectangle to ellipse keeps the shared colour",
         [&](AnnotationEditorController& e) {
             e.setTool(AnnotationTool::rectangle);
             e.style().setStrokeColor(blue);
         },
         {{AnnotationTool::ellipse, blue, 8, 40, false, false}}},
        {"arrow to step badge parks the colour, back restores it",
         [&](AnnotationEditorController& e) { e.style().setStrokeColor(blue); },
         {{AnnotationTool::stepBadge, blue, 12, 32, true, false}, {AnnotationTool::arrow, blue, 12, 32, true, false}}},
        {"a badge colour stays with the badge",
         [&](AnnotationEditorController& e) {
             e.setTool(AnnotationTool::stepBadge);
             e.style().setStrokeColor(RGBAColor::greenColor());
         },
         {{AnnotationTool::line, red, 8, 32, false, false},
          {AnnotationTool::stepBadge, RGBAColor::greenColor(), 8, 32, true, false}}},
        {"the first magnifier is white",
         nullptr,
         {{AnnotationTool::magnifier, white, 12, 40, true, true}, {AnnotationTool::text, red, 12, 40, true, false}}},
        {"remembered sizes 40, 40 and 32",
         nullptr,
         {{AnnotationTool::watermark, red, 12, 40, false, false},
          {AnnotationTool::stepBadge, red, 12, 32, true, false},
          {AnnotationTool::text, red, 12, 40, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditorController& e = open();
        if (c.before)
            c.before(e);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(Platform::toRaw(step.tool).toStdString());
            e.setTool(step.tool);
            EXPECT_EQ(e.style().strokeColor(), step.color);
            EXPECT_EQ(e.style().lineWidth(), step.lineWidth);
            EXPECT_EQ(e.style().textFontSize(), step.textFontSize);
            EXPECT_EQ(e.style().outlineEnabled(), step.outline);
            EXPECT_EQ(e.style().shadowEnabled(), step.shadow);
            EXPECT_FALSE(e.style().dashed());
            EXPECT_FALSE(e.style().fillEnabled());
            EXPECT_EQ(e.style().elementOpacity(), 1);
        }
    }
}

TEST_F(StyleStateTest, AToolChangeClearsTheSelectionAndRecognition)
{
    const AnnotationElement a = arrow({10, 10}, {200, 10}), b = arrow({10, 50}, {200, 50});
    AnnotationEditorController& e = open({a, b});
    changes = 0;
    e.setTool(AnnotationTool::line);
    EXPECT_EQ(changes, 0) << "nothing was selected";

    e.selection().setPrimary(a.id);
    e.selection().setCoSelected({b.id});
    e.recognition().setOcrMode(true);
    e.setTool(AnnotationTool::ellipse);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(e.selection().primary().has_value());
    EXPECT_TRUE(e.selection().coSelected().isEmpty());
    EXPECT_FALSE(e.recognition().ocrMode());
    EXPECT_EQ(e.tool(), AnnotationTool::ellipse);
    EXPECT_FALSE(e.history().canUndo()) << "a tool change records nothing";
}

TEST_F(StyleStateTest, TheSelectedElementsStyleIsShown)
{
    AnnotationStyle veil;
    veil.fillColor = RGBAColor::blackColor().withAlpha(0.3);
    AnnotationStyle filled;
    filled.fillColor = RGBAColor::blueColor();
    AnnotationStyle faint;
    faint.opacity = 0.4;
    faint.fontSize = 60;
    faint.watermarkAngle = 10;
    const AnnotationElement highlighter = make(AnnotationKindCase::highlighter, Geometry::path({{0, 0}, {50, 50}}));
    const AnnotationElement spotlight = box(AnnotationKindCase::spotlight, QRectF(0, 0, 50, 50));
    const AnnotationElement spotlightVeil = box(AnnotationKindCase::spotlight, QRectF(0, 0, 50, 50), veil);
    const AnnotationElement magnifier = box(AnnotationKindCase::magnifier, QRectF(0, 0, 50, 50));
    const AnnotationElement rectangle = box(AnnotationKindCase::rectangle, QRectF(0, 0, 50, 50));
    const AnnotationElement filledRectangle = box(AnnotationKindCase::rectangle, QRectF(0, 0, 50, 50), filled);
    const AnnotationElement line = make(AnnotationKindCase::line, Geometry::segment({0, 0}, {9, 9}));
    const AnnotationElement mark = make(AnnotationKind::watermark("x"), Geometry::rect({0, 0, 9, 9}), faint);
    const AnnotationElement picture = box(AnnotationKindCase::image, QRectF(0, 0, 50, 50));
    AnnotationEditorController& e =
        open({highlighter, spotlight, spotlightVeil, magnifier, rectangle, filledRectangle, line, mark, picture});
    e.setTool(AnnotationTool::select);
    const auto select = [&](const AnnotationElement& element) {
        e.selection().setPrimary(element.id);
        e.style().show(element);
    };
    select(highlighter);
    EXPECT_EQ(e.styleCommands().styleStateTool(), AnnotationTool::freehand);
    select(picture);
    EXPECT_EQ(e.styleCommands().styleStateTool(), AnnotationTool::select);
    select(spotlight);
    EXPECT_EQ(e.style().spotlightVeilOpacity(), 0.5);
    select(spotlightVeil);
    EXPECT_EQ(e.style().spotlightVeilOpacity(), 0.3);
    e.style().setMagnifierZoom(7);
    select(magnifier);
    EXPECT_EQ(e.style().magnifierZoom(), 4);
    select(filledRectangle);
    EXPECT_TRUE(e.style().fillEnabled());
    select(line);
    EXPECT_TRUE(e.style().fillEnabled()) << "a line leaves the fill toggle alone";
    select(rectangle);
    EXPECT_FALSE(e.style().fillEnabled());
    e.style().setOutlineEnabled(true);
    e.style().setElementOpacity(0.8);
    select(mark);
    EXPECT_TRUE(e.style().outlineEnabled());
    EXPECT_EQ(e.style().elementOpacity(), 0.8);
    EXPECT_EQ(e.style().watermarkOpacity(), 0.4);
    EXPECT_EQ(e.style().textFontSize(), 60);
    EXPECT_EQ(e.style().watermarkAngle(), 10);

    const AnnotationElement b = badge("1", {300, 300});
    AnnotationEditorController& f = open({b});
    f.setTool(AnnotationTool::text);
    EXPECT_EQ(f.activeToolDefaultFontSize(), 40);
    f.selection().setPrimary(b.id);
    EXPECT_EQ(f.activeToolDefaultFontSize(), 32);
}

TEST_F(StyleStateTest, ANewElementGetsTheStyleOfItsTool)
{
    AnnotationEditorController& e = open();
    e.style().setElementOpacity(0.5);

    e.setTool(AnnotationTool::magnifier);
    e.style().setMagnifierZoom(3);
    AnnotationStyle lens = e.currentStyle();
    EXPECT_EQ(lens.strokeColor, RGBAColor::whiteColor());
    EXPECT_EQ(lens.cornerRadius, 100000);
    EXPECT_EQ(lens.magnifierZoom, 3);

    e.setTool(AnnotationTool::spotlight);
    e.style().setSpotlightVeilOpacity(0.7);
    EXPECT_EQ(e.currentStyle().fillColor, RGBAColor::blackColor().withAlpha(0.7));

    e.setTool(AnnotationTool::mosaic);
    e.style().setElementOpacity(0.5);
    const AnnotationStyle mosaic = e.currentStyle();
    EXPECT_EQ(mosaic.cornerRadius, 0);
    EXPECT_EQ(mosaic.opacity, 1) << "an effect has the default opacity, not the element opacity";

    e.setTool(AnnotationTool::rectangle);
    e.style().setStrokeColor(RGBAColor::blueColor());
    e.style().setFillEnabled(true);
    e.style().setElementOpacity(0.5);
    const AnnotationStyle rectangle = e.currentStyle();
    EXPECT_EQ(rectangle.fillColor, RGBAColor::blueColor());
    EXPECT_EQ(rectangle.opacity, 0.5);
    EXPECT_FALSE(rectangle.outline);

    e.setTool(AnnotationTool::arrow);
    e.style().setFillEnabled(true);
    const AnnotationStyle arrowStyle = e.currentStyle();
    EXPECT_FALSE(arrowStyle.fillColor.has_value());
    EXPECT_TRUE(arrowStyle.outline);
    EXPECT_EQ(arrowStyle.lineWidth, 12);
    EXPECT_EQ(arrowStyle.fontSize, e.style().textFontSize());
}

TEST_F(StyleStateTest, TheNextStepLabelCountsOnFromTheLargestNumber)
{
    struct Case {
        const char* name;
        QStringList labels;  // in stacking order
        QString next;
    };
    const Case cases[] = {
        {"no badges", {}, "1"},
        {"1, 2, 7", {"1", "2", "7"}, "8"},
        {"9, A", {"9", "A"}, "B"},
        {"3, x, 5", {"3", "x", "5"}, "6"},
        {"-4, 2", {"-4", "2"}, "3"},
        {"12, 3: the largest counts, not the topmost", {"12", "3"}, "13"},
        {"a, b", {"a", "b"}, "c"},
        {"a label of no sequence", {"1", "#"}, "#"},
        {"the largest number", {"9223372036854775807"}, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<AnnotationElement> badges;
        for (const QString& label : c.labels)
            badges.append(badge(label, {100, 100}));
        badges.insert(0, arrow({0, 0}, {9, 9}));
        EXPECT_EQ(open(badges).nextStepLabel(), c.next);
    }
}

}  // namespace
}  // namespace AnnotationEditorTest
