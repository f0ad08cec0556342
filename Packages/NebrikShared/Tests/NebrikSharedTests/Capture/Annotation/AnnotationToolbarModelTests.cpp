// What the annotation toolbar shows, decided apart from its widgets: the second
// row by tool and selection, the readouts, and where tooltips and menus go (in
// global points, y up).
#include "AnnotationEditorFixture.h"

#include "NebrikShared/Capture/Annotation/AnnotationToolbarModel.h"
#include "NebrikShared/Capture/Annotation/AnnotationTooltipGeometry.h"
#include "NebrikShared/Capture/Annotation/BarMenuPlacement.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <cmath>
#include <limits>

namespace {

using namespace AnnotationEditorTest;
namespace Model = NebrikShared::AnnotationToolbarModel;
namespace Tooltip = NebrikShared::AnnotationTooltipGeometry;
namespace Menu = NebrikShared::BarMenuPlacement;
using Group = Model::StyleGroup;
using Row = Model::SecondRow;

class ToolbarModelTest : public EditorTest {};

TEST_F(ToolbarModelTest, SecondRowFollowsTheToolAndTheSelectedKind)
{
    AnnotationElement callout = make(AnnotationKind::text(QStringLiteral("note")), Geometry::point({50, 50}));
    callout.style.leaderTip = QPointF(200, 200);
    TranslatedBlock block;
    block.source = QStringLiteral("Hallo");
    block.target = QStringLiteral("Hello");
    block.targetLanguage = QStringLiteral("en");
    AnnotationImage picture;
    picture.id = QUuid::createUuid();
    picture.pixelWidth = 10;
    picture.pixelHeight = 10;
    const QList<AnnotationElement> elements{
        arrow({10, 10}, {90, 90}),
        callout,
        make(AnnotationKind::translatedText(block), Geometry::rect({0, 0, 80, 20})),
        make(AnnotationKind::image(picture), Geometry::rect({0, 0, 10, 10})),
        box(AnnotationKindCase::blur, {0, 0, 40, 40}),
    };
    const std::optional<int> none;
    const struct {
        const char* name;
        AnnotationTool tool;
        std::optional<int> selected;  // index into elements, with the select tool
        bool ocr, translate;
        Row row;
        QList<Group> groups;
        bool outline, fill;
    } cases[] = {
        {"rectangle",
         AnnotationTool::rectangle,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::width, Group::opacity},
         false,
         true},
        {"arrow",
         AnnotationTool::arrow,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::width, Group::opacity},
         true,
         false},
        {"freehand",
         AnnotationTool::freehand,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::width, Group::opacity},
         false,
         false},
        {"text",
         AnnotationTool::text,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::fontSize, Group::opacity},
         false,
         false},
        {"step badge",
         AnnotationTool::stepBadge,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::fontSize, Group::opacity},
         false,
         false},
        {"mosaic",
         AnnotationTool::mosaic,
         none,
         false,
         false,
         Row::style,
         {Group::censorSwitch, Group::colors, Group::intensity, Group::effectToggles},
         false,
         false},
        {"blur",
         AnnotationTool::blur,
         none,
         false,
         false,
         Row::style,
         {Group::censorSwitch, Group::colors, Group::intensity, Group::effectToggles},
         false,
         false},
        {"magnifier",
         AnnotationTool::magnifier,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::intensity, Group::effectToggles},
         false,
         false},
        {"spotlight",
         AnnotationTool::spotlight,
         none,
         false,
         false,
         Row::style,
         {Group::colors, Group::veil, Group::effectToggles},
         false,
         false},
        {"watermark", AnnotationTool::watermark, none, false, false, Row::watermark, {}, false, false},
        {"crop", AnnotationTool::crop, none, false, false, Row::none, {}, false, false},
        {"select, nothing", AnnotationTool::select, none, false, false, Row::none, {}, false, false},
        {"selected arrow",
         AnnotationTool::select,
         0,
         false,
         false,
         Row::style,
         {Group::colors, Group::width, Group::opacity},
         true,
         false},
        {"selected callout",
         AnnotationTool::select,
         1,
         false,
         false,
         Row::style,
         {Group::colors, Group::fontSize, Group::opacity, Group::leaderDash},
         false,
         false},
        {"selected translation", AnnotationTool::select, 2, false, false, Row::style, {Group::colors}, false, false},
        {"selected picture", AnnotationTool::select, 3, false, false, Row::none, {}, false, false},
        {"selected blur",
         AnnotationTool::select,
         4,
         false,
         false,
         Row::style,
         {Group::censorSwitch, Group::colors, Group::intensity, Group::effectToggles},
         false,
         false},
        {"recognition over watermark",
         AnnotationTool::watermark,
         none,
         true,
         false,
         Row::recognition,
         {},
         false,
         false},
        {"recognition over rectangle", AnnotationTool::rectangle, none, true, true, Row::recognition, {}, false, false},
        {"translate keeps rectangle",
         AnnotationTool::rectangle,
         none,
         false,
         true,
         Row::style,
         {Group::colors, Group::width, Group::opacity},
         false,
         true},
        {"translate over crop", AnnotationTool::crop, none, false, true, Row::translate, {}, false, false},
        {"translate over watermark", AnnotationTool::watermark, none, false, true, Row::translate, {}, false, false},
        {"translate, nothing selected", AnnotationTool::select, none, false, true, Row::translate, {}, false, false},
        {"translate, picture selected", AnnotationTool::select, 3, false, true, Row::translate, {}, false, false},
    };
    for (const auto& c : cases) {
        AnnotationEditorController& controller = open(elements);
        controller.setTool(c.tool);
        if (c.selected)
            controller.selection().setPrimary(elements[*c.selected].id);
        controller.recognition().setOcrMode(c.ocr);
        controller.recognition().setTranslateMode(c.translate);
        const Model::SecondRowLayout layout = Model::secondRow(controller);
        EXPECT_EQ(layout.row, c.row) << c.name;
        EXPECT_EQ(layout.groups, c.groups) << c.name;
        EXPECT_EQ(layout.lineOutline, c.outline) << c.name;
        EXPECT_EQ(layout.lineFill, c.fill) << c.name;
    }
}

TEST(ToolbarModel, MainRowToolsAndCaptions)
{
    const QList<Model::ToolEntry> withoutCrop = Model::visibleTools(false);
    const QList<Model::ToolEntry> withCrop = Model::visibleTools(true);
    ASSERT_EQ(withoutCrop.size(), 11);
    ASSERT_EQ(withCrop.size(), 12);
    EXPECT_EQ(withCrop.last().tool, AnnotationTool::crop);
    for (const Model::ToolEntry& entry : withCrop)
        EXPECT_NE(entry.tool, AnnotationTool::blur);
    const struct {
        AnnotationTool tool;
        const char* suffix;
    } letters[] = {{AnnotationTool::rectangle, " (R)"}, {AnnotationTool::ellipse, " (O)"},
                   {AnnotationTool::freehand, " (P)"},  {AnnotationTool::arrow, " (A)"},
                   {AnnotationTool::line, " (L)"},      {AnnotationTool::text, " (T)"},
                   {AnnotationTool::stepBadge, " (N)"}, {AnnotationTool::magnifier, " (G)"},
                   {AnnotationTool::spotlight, " (S)"}, {AnnotationTool::watermark, " (W)"},
                   {AnnotationTool::crop, " (C)"},      {AnnotationTool::blur, " (M)"}};
    for (const auto& l : letters)
        EXPECT_EQ(Model::shortcutSuffix(l.tool), QString::fromUtf8(l.suffix)) << int(l.tool);
    EXPECT_EQ(Model::captionWithHint(QStringLiteral("Save"), QStringLiteral("Ctrl+S")),
              QStringLiteral("Save (Ctrl+S)"));
    EXPECT_EQ(Model::captionWithHint(QStringLiteral("Save"), {}), QStringLiteral("Save"));
    EXPECT_FALSE(Model::showsFirstSeparator(false, false, false, false));
    EXPECT_TRUE(Model::showsFirstSeparator(true, false, false, false));
    EXPECT_TRUE(Model::showsFirstSeparator(false, false, false, true));
    EXPECT_EQ(Model::toolbarHeight(false), 40);
    EXPECT_EQ(Model::toolbarHeight(true), 76);
}

TEST(ToolbarModel, EverySymbolOfTheToolbarIsDrawn)
{
    QStringList symbols;
    for (const Model::ToolEntry& entry : Model::toolEntries())
        if (entry.tool != AnnotationTool::text)  // drawn as the letter T
            symbols.append(entry.symbol);
    symbols << QStringLiteral("text.viewfinder") << QStringLiteral("translate") << QStringLiteral("video")
            << QStringLiteral("scroll") << QStringLiteral("pin") << QStringLiteral("square.and.arrow.down")
            << QStringLiteral("xmark") << QStringLiteral("checkmark") << QStringLiteral("drop")
            << QStringLiteral("drop.fill") << QStringLiteral("square.grid.3x3") << QStringLiteral("square.dashed")
            << QStringLiteral("shadow") << QStringLiteral("circle.inset.filled") << QStringLiteral("circle.fill")
            << QStringLiteral("square.fill") << QStringLiteral("a.circle") << QStringLiteral("paintpalette")
            << QStringLiteral("chevron.down") << QStringLiteral("circle.lefthalf.filled");
    for (const QString& symbol : std::as_const(symbols))
        EXPECT_TRUE(NebrikShared::SymbolImage::isKnown(symbol)) << symbol.toStdString();
}

TEST(ToolbarModel, ValuesAndReadouts)
{
    EXPECT_EQ(Model::rounded(2.5), 3);
    EXPECT_EQ(Model::rounded(3.49), 3);
    EXPECT_EQ(Model::rounded(-2.5), -3);
    EXPECT_EQ(Model::rounded(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(Model::percentReadout(0.25), QStringLiteral("25%"));
    EXPECT_EQ(Model::percentReadout(0.996), QStringLiteral("100%"));
    EXPECT_EQ(Model::truncatedReadout(12.9), QStringLiteral("12"));
    EXPECT_EQ(Model::truncatedReadout(std::numeric_limits<double>::infinity()), QString());
    // The magnifier's zoom reads as a percentage.
    EXPECT_EQ(Model::percentReadout(4), QStringLiteral("400%"));
    EXPECT_EQ(Model::percentReadout(1.5), QStringLiteral("150%"));
    // The opacity dial: a plain toggle at full opacity, a percentage when translucent.
    EXPECT_FALSE(Model::opacityDialActive(1.0));
    EXPECT_EQ(Model::opacityDialValue(1.0), std::nullopt);
    EXPECT_TRUE(Model::opacityDialActive(0.5));
    EXPECT_EQ(Model::opacityDialValue(0.5), QStringLiteral("50%"));
    EXPECT_TRUE(Model::opacityDialActive(0.995));
    EXPECT_EQ(Model::opacityDialValue(0.995), std::nullopt);
    const Model::IntensityRange blur = Model::intensityRange(AnnotationEditorController::EffectIntensityKind::blur);
    EXPECT_EQ(blur.symbol, QStringLiteral("drop"));
    EXPECT_EQ(blur.minimum, 2);
    EXPECT_EQ(blur.maximum, 60);
    EXPECT_EQ(blur.defaultValue, 12);
    EXPECT_EQ(Model::intensityRange(std::nullopt).symbol, QStringLiteral("square.grid.3x3"));
}

TEST(TooltipPlacement, AboveBesideAndAtThePointer)
{
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF bubble(60, 20);
    const QPointF pointer(500, 300);
    const struct {
        const char* name;
        std::optional<QRectF> anchor;
        Tooltip::Placement placement;
        std::optional<QRectF> screen;
        QSizeF size;
        QPointF origin;
    } cases[] = {
        {"above, centred 11 over", QRectF(100, 100, 34, 34), Tooltip::Placement::above, screen, bubble, {87, 145}},
        {"beside on the right half goes left",
         QRectF(800, 400, 34, 34),
         Tooltip::Placement::beside,
         screen,
         bubble,
         {729, 407}},
        {"beside on the left half goes right",
         QRectF(100, 400, 34, 34),
         Tooltip::Placement::beside,
         screen,
         bubble,
         {145, 407}},
        {"no anchor: 20 over the pointer", std::nullopt, Tooltip::Placement::above, screen, bubble, {470, 320}},
        {"pushed under the top edge", QRectF(100, 780, 34, 34), Tooltip::Placement::above, screen, bubble, {87, 776}},
        {"pushed inside the left edge", QRectF(0, 100, 10, 10), Tooltip::Placement::above, screen, bubble, {4, 121}},
        {"no screen: unclamped", QRectF(0, 780, 10, 10), Tooltip::Placement::above, std::nullopt, bubble, {-25, 801}},
        {"beside without a screen goes right",
         QRectF(900, 400, 34, 34),
         Tooltip::Placement::beside,
         std::nullopt,
         bubble,
         {945, 407}},
        {"wider than the screen keeps its right margin",
         QRectF(100, 100, 34, 34),
         Tooltip::Placement::above,
         screen,
         QSizeF(1200, 20),
         {-204, 145}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tooltip::origin(c.size, c.anchor, c.placement, pointer, c.screen), c.origin) << c.name;
}

TEST(MenuPlacement, BelowUnlessItWouldPassTheVisibleBottom)
{
    const QRectF button(100, 100, 34, 34);
    const QList<Platform::ScreenInfo> screens{
        {QStringLiteral("main"), QRectF(0, 0, 1000, 800), QRectF(0, 40, 1000, 760), 1.0}};
    const QPointF pointer(300, 300);
    const struct {
        const char* name;
        std::optional<QRectF> button;
        double height;
        QList<Platform::ScreenInfo> screens;
        QPointF origin;
    } cases[] = {
        {"fits below", button, 50, screens, {100, 96}},
        {"an exact fit stays below", button, 56, screens, {100, 96}},
        {"one point more opens above", button, 57, screens, {100, 195}},
        {"no screen: bottom 0", button, 96, {}, {100, 96}},
        {"no screen, too tall", button, 97, {}, {100, 235}},
        {"a screen the button misses counts as none", QRectF(2000, 100, 34, 34), 96, screens, {2000, 96}},
        {"no button: at the pointer", std::nullopt, 50, screens, pointer},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Menu::origin(c.button, c.height, 4, c.screens, pointer), c.origin) << c.name;
}

}  // namespace
