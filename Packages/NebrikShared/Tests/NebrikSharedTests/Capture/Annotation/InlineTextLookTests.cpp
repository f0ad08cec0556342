// The in-place field's look on its own: which style it draws with (the edited
// element's as it is now, the watermark's, else the style it opened with) and
// its turn, read from a recording editor.
#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikShared/Capture/Annotation/InlineTextLook.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace NebrikShared;
using namespace NebrikAnnotation;
using Testing::makeElement;
using Testing::RecordingAnnotationEditor;
using Kind = InlineTextLook::Kind;

namespace {

AnnotationStyle styleSized(double fontSize)
{
    AnnotationStyle style;
    style.fontSize = fontSize;
    return style;
}

}  // namespace

TEST(InlineTextLook, DrawsWithTheEditedElementsStyleElseTheOpeningOne)
{
    RecordingAnnotationEditor editor;
    AnnotationElement text = makeElement(AnnotationKind::text(QStringLiteral("a")), Geometry::point({1, 1}));
    text.style = styleSized(41);
    AnnotationElement badge = makeElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({1, 1}));
    badge.style = styleSized(42);
    AnnotationElement watermark = makeElement(AnnotationKind::watermark(QStringLiteral("w")), Geometry::point({0, 0}));
    watermark.style = styleSized(43);
    const AnnotationStyle opening = styleSized(20);

    struct Case {
        const char* name;
        Kind kind;
        std::optional<QUuid> editText, editBadge;
        bool hasWatermark;
        std::optional<AnnotationStyle> opening;
        std::optional<double> expected;  // the font size of the style drawn with
    };
    const Case cases[] = {
        {"edited text", Kind::text, text.id, std::nullopt, false, opening, 41},
        {"new text with a style", Kind::text, std::nullopt, std::nullopt, false, opening, 20},
        {"new text without one", Kind::text, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt},
        {"edited text gone", Kind::text, QUuid::createUuid(), std::nullopt, false, opening, 20},
        {"badge label", Kind::stepBadge, std::nullopt, badge.id, false, opening, 42},
        {"text id on a badge field", Kind::stepBadge, text.id, std::nullopt, false, opening, 20},
        {"existing watermark", Kind::watermark, std::nullopt, std::nullopt, true, opening, 43},
        {"first watermark", Kind::watermark, std::nullopt, std::nullopt, false, opening, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.doc.elements = {text, badge};
        if (c.hasWatermark)
            editor.doc.elements.append(watermark);
        editor.editText = c.editText;
        editor.editBadge = c.editBadge;
        InlineTextLook look(editor.textField());
        look.reset(c.kind, RGBAColor::redColor(), c.opening);
        const std::optional<AnnotationStyle> live = look.live();
        ASSERT_EQ(live.has_value(), c.expected.has_value());
        if (live) {
            EXPECT_EQ(live->fontSize, *c.expected);
        }
        EXPECT_EQ(look.color(), RGBAColor::redColor());
    }
}

TEST(InlineTextLook, AStyleChangedWhileTypingShowsAtOnce)
{
    RecordingAnnotationEditor editor;
    AnnotationElement text = makeElement(AnnotationKind::text(QStringLiteral("a")), Geometry::point({1, 1}));
    text.style = styleSized(30);
    editor.doc.elements = {text};
    editor.editText = text.id;
    InlineTextLook look(editor.textField());
    look.reset(Kind::text, RGBAColor::redColor(), text.style);
    editor.doc.elements[0].style.fontSize = 64;
    editor.doc.elements[0].style.rotation = 15;
    ASSERT_TRUE(look.live());
    EXPECT_EQ(look.live()->fontSize, 64);
    EXPECT_EQ(look.rotationDegrees(), 15);
}

TEST(InlineTextLook, TurnsWithTheWatermarkAngleOrTheElementAndNeverByANonFiniteOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Kind kind;
        double watermarkAngle;
        std::optional<double> elementRotation;
        double expected;
    };
    const Case cases[] = {
        {"watermark", Kind::watermark, -30, 10, -30}, {"watermark, not finite", Kind::watermark, nan, 10, 0},
        {"text", Kind::text, -30, 12.5, 12.5},        {"text unturned", Kind::text, -30, std::nullopt, 0},
        {"text, not finite", Kind::text, 0, inf, 0},  {"badge", Kind::stepBadge, -30, 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnnotationEditor editor;
        editor.style.watermarkAngle = c.watermarkAngle;
        AnnotationElement element = makeElement(c.kind == Kind::stepBadge ? AnnotationKind::stepBadge("1")
                                                                          : AnnotationKind::text(QStringLiteral("a")),
                                                Geometry::point({1, 1}));
        element.style.rotation = c.elementRotation;
        editor.doc.elements = {element};
        if (c.kind == Kind::stepBadge)
            editor.editBadge = element.id;
        else
            editor.editText = element.id;
        InlineTextLook look(editor.textField());
        look.reset(c.kind, RGBAColor::redColor(), std::nullopt);
        EXPECT_EQ(look.rotationDegrees(), c.expected);
    }
}
