// Which style controls show, for every tool and for every selected kind under
// the select tool.
#include "AnnotationEditorFixture.h"

#include "Platform/Enum/RawEnum.h"

namespace AnnotationEditorTest {
namespace {

using Kind = AnnotationEditorController::EffectIntensityKind;

// The answers of one row: colour, width, opacity dial, text controls, fill,
// outline, effect toggles, censor switch, blur active, strength kind, veil,
// watermark row.
struct Row {
    bool C, W, O, T, F, L, E, Z, B;
    std::optional<Kind> I;
    bool V, M;
    bool operator==(const Row&) const = default;
};

Row answers(const AnnotationEditorController& e)
{
    return {e.styleCommands().shows(AnnotationStyleRowPart::color),
            e.styleCommands().shows(AnnotationStyleRowPart::width),
            e.styleCommands().shows(AnnotationStyleRowPart::opacity),
            e.styleCommands().shows(AnnotationStyleRowPart::text),
            e.styleCommands().shows(AnnotationStyleRowPart::fill),
            e.styleCommands().shows(AnnotationStyleRowPart::outline),
            e.styleCommands().shows(AnnotationStyleRowPart::effect),
            e.styleCommands().shows(AnnotationStyleRowPart::censor),
            e.styleCommands().shows(AnnotationStyleRowPart::blur),
            e.styleCommands().intensityKind(),
            e.styleCommands().shows(AnnotationStyleRowPart::veil),
            e.styleCommands().shows(AnnotationStyleRowPart::watermark)};
}

void PrintTo(const Row& r, std::ostream* os)
{
    *os << "C" << r.C << " W" << r.W << " O" << r.O << " T" << r.T << " F" << r.F << " L" << r.L << " E" << r.E << " Z"
        << r.Z << " B" << r.B << " I" << (r.I ? int(*r.I) : -1) << " V" << r.V << " M" << r.M;
}

constexpr bool y = true, n = false;
const Row none{n, n, n, n, n, n, n, n, n, std::nullopt, n, n};
const Row lineRow{y, y, y, n, n, y, n, n, n, std::nullopt, n, n};
const Row shapeRow{y, y, y, n, y, n, n, n, n, std::nullopt, n, n};
const Row strokeRow{y, y, y, n, n, n, n, n, n, std::nullopt, n, n};
const Row textRow{y, n, y, y, n, n, n, n, n, std::nullopt, n, n};
const Row watermarkRow{n, n, n, n, n, n, n, n, n, std::nullopt, n, y};
const Row mosaicRow{y, n, n, n, n, n, y, y, n, Kind::mosaic, n, n};
const Row blurRow{y, n, n, n, n, n, y, y, y, Kind::blur, n, n};
const Row magnifierRow{y, n, n, n, n, n, y, n, n, Kind::magnifier, n, n};
const Row spotlightRow{y, n, n, n, n, n, y, n, n, std::nullopt, y, n};

class VisibilityTest : public EditorTest {};

TEST_F(VisibilityTest, EveryToolAnswersFromItsRowWhateverIsSelected)
{
    struct Case {
        AnnotationTool tool;
        Row row;
        bool opacityByTool;
        const char* glyph;
    };
    const Case cases[] = {
        {AnnotationTool::select, none, n, "square.fill"},
        {AnnotationTool::arrow, lineRow, y, "square.fill"},
        {AnnotationTool::line, lineRow, y, "square.fill"},
        {AnnotationTool::rectangle, shapeRow, y, "square.fill"},
        {AnnotationTool::ellipse, shapeRow, y, "circle.fill"},
        {AnnotationTool::freehand, strokeRow, y, "square.fill"},
        {AnnotationTool::highlighter, strokeRow, y, "square.fill"},
        {AnnotationTool::text, textRow, y, "square.fill"},
        {AnnotationTool::stepBadge, textRow, y, "square.fill"},
        {AnnotationTool::watermark, watermarkRow, n, "square.fill"},
        {AnnotationTool::mosaic, mosaicRow, n, "square.fill"},
        {AnnotationTool::blur, blurRow, n, "square.fill"},
        {AnnotationTool::magnifier, magnifierRow, n, "square.fill"},
        {AnnotationTool::spotlight, spotlightRow, n, "square.fill"},
        {AnnotationTool::crop, none, n, "square.fill"},
    };
    ASSERT_EQ(std::size(cases), Platform::allCases<AnnotationTool>().size());
    // An ellipse stays selected while a drawing tool is active: the tool decides.
    const AnnotationElement oval = box(AnnotationKindCase::ellipse, QRectF(10, 10, 50, 50));
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::toRaw(c.tool).toStdString());
        AnnotationEditorController& e = open({oval});
        e.setTool(c.tool);
        if (c.tool != AnnotationTool::select)
            e.selection().setPrimary(oval.id);
        EXPECT_EQ(answers(e), c.row);
        EXPECT_EQ(AnnotationStyleCommands::supportsOpacity(c.tool), c.opacityByTool);
        EXPECT_EQ(e.styleCommands().fillGlyph(), QString::fromLatin1(c.glyph));
        EXPECT_EQ(e.styleCommands().activeCensorTool(),
                  c.tool == AnnotationTool::blur ? AnnotationTool::blur : AnnotationTool::mosaic);
    }
}

TEST_F(VisibilityTest, UnderSelectThePrimaryElementsKindDecides)
{
    struct Case {
        AnnotationKind kind;
        Row row;
        bool opacityByKind;
        const char* glyph;
    };
    NebrikAnnotation::TranslatedBlock block;
    const Case cases[] = {
        {AnnotationKind::text(QStringLiteral("hi")), textRow, y, "square.fill"},
        {AnnotationKind::stepBadge(QStringLiteral("1")), textRow, y, "square.fill"},
        {AnnotationKind::watermark(QStringLiteral("W")), watermarkRow, n, "square.fill"},
        {AnnotationKind::image(AnnotationImage{}), none, n, "square.fill"},
        {AnnotationKind::translatedText(block), {y, n, n, n, n, n, n, n, n, std::nullopt, n, n}, n, "square.fill"},
        {AnnotationKindCase::arrow, lineRow, y, "square.fill"},
        {AnnotationKindCase::line, lineRow, y, "square.fill"},
        {AnnotationKindCase::rectangle, shapeRow, y, "square.fill"},
        {AnnotationKindCase::ellipse, shapeRow, y, "circle.fill"},
        {AnnotationKindCase::freehand, strokeRow, y, "square.fill"},
        {AnnotationKindCase::highlighter, strokeRow, y, "square.fill"},
        {AnnotationKindCase::mosaic, mosaicRow, n, "square.fill"},
        {AnnotationKindCase::blur, blurRow, n, "square.fill"},
        {AnnotationKindCase::magnifier, magnifierRow, n, "square.fill"},
        {AnnotationKindCase::spotlight, spotlightRow, n, "square.fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind.kindCase()));
        const AnnotationElement primary = box(c.kind.kindCase(), QRectF(10, 10, 50, 50));
        AnnotationElement element = primary;
        element.kind = c.kind;
        // A co-selected rectangle never changes the answer.
        const AnnotationElement other = box(AnnotationKindCase::rectangle, QRectF(100, 100, 50, 50));
        AnnotationEditorController& e = open({element, other});
        e.setTool(AnnotationTool::select);
        e.selection().setPrimary(element.id);
        e.selection().setCoSelected({other.id});
        EXPECT_EQ(answers(e), c.row);
        EXPECT_EQ(AnnotationStyleCommands::supportsOpacity(c.kind), c.opacityByKind);
        EXPECT_EQ(e.styleCommands().fillGlyph(), QString::fromLatin1(c.glyph));
        EXPECT_EQ(e.styleCommands().activeCensorTool(),
                  c.kind.is(AnnotationKindCase::blur) ? AnnotationTool::blur : AnnotationTool::mosaic);
    }
}

TEST_F(VisibilityTest, NoUsablePrimaryAnswersAsNothingSelected)
{
    const AnnotationElement rect = box(AnnotationKindCase::rectangle, QRectF(10, 10, 50, 50));
    const AnnotationElement oval = box(AnnotationKindCase::ellipse, QRectF(100, 10, 50, 50));
    const std::function<void(AnnotationEditorController&)> setups[] = {
        [](AnnotationEditorController&) {},
        [](AnnotationEditorController& e) { e.selection().setPrimary(QUuid::createUuid()); },
        [&](AnnotationEditorController& e) {
            e.selection().setCoSelected({rect.id, oval.id});
        },
    };
    for (const auto& setup : setups) {
        AnnotationEditorController& e = open({rect, oval});
        e.setTool(AnnotationTool::select);
        setup(e);
        EXPECT_EQ(answers(e), none);
        EXPECT_FALSE(e.styleCommands().showsLeaderDashToggle());
        EXPECT_EQ(e.styleCommands().fillGlyph(), QStringLiteral("square.fill"));
        EXPECT_EQ(e.styleCommands().activeCensorTool(), AnnotationTool::mosaic);
    }
}

TEST_F(VisibilityTest, TheLeaderDashToggleFollowsTheSelectedCalloutUnderAnyTool)
{
    AnnotationStyle withLeader;
    withLeader.leaderTip = QPointF(300, 300);
    const AnnotationElement callout =
        make(AnnotationKind::text(QStringLiteral("a")), Geometry::point({10, 10}), withLeader);
    const AnnotationElement badgeCallout =
        make(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({50, 50}), withLeader);
    const AnnotationElement plain = make(AnnotationKind::text(QStringLiteral("b")), Geometry::point({90, 90}));
    const AnnotationElement arrowWithTip = arrow({0, 0}, {10, 10}, withLeader);
    struct Case {
        AnnotationElement selected;
        bool shows;
    };
    const Case cases[] = {{callout, true}, {badgeCallout, true}, {plain, false}, {arrowWithTip, false}};
    for (const AnnotationTool tool : {AnnotationTool::select, AnnotationTool::arrow, AnnotationTool::watermark}) {
        for (const Case& c : cases) {
            AnnotationEditorController& e = open({callout, badgeCallout, plain, arrowWithTip});
            e.setTool(tool);
            e.selection().setPrimary(c.selected.id);
            EXPECT_EQ(e.styleCommands().showsLeaderDashToggle(), c.shows) << Platform::toRaw(tool).toStdString();
        }
    }
}

TEST_F(VisibilityTest, SwitchingASelectedBlurToMosaicHandsTheAnswerToTheTool)
{
    const AnnotationElement blur = box(AnnotationKindCase::blur, QRectF(10, 10, 50, 50));
    AnnotationEditorController& e = open({blur});
    e.setTool(AnnotationTool::select);
    e.selection().setPrimary(blur.id);
    EXPECT_TRUE(e.styleCommands().shows(AnnotationStyleRowPart::censor));
    EXPECT_EQ(e.styleCommands().activeCensorTool(), AnnotationTool::blur);
    e.styleCommands().setCensorBlur(false);
    EXPECT_EQ(e.tool(), AnnotationTool::mosaic);
    EXPECT_EQ(e.selection().primary(), blur.id);
    EXPECT_TRUE(at(blur.id).kind.is(AnnotationKindCase::mosaic));
    EXPECT_FALSE(e.styleCommands().shows(AnnotationStyleRowPart::blur));
    EXPECT_EQ(e.styleCommands().intensityKind(), Kind::mosaic);
}

}  // namespace
}  // namespace AnnotationEditorTest
