// The canvas's wheel on its own, over a recording editor and a canvas of plain
// fields: where a step goes (opacity, leader, the typed text's size, the
// selection's, the tool's, the view's or the host's zoom), by how much, and
// which pinches it takes.
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasWheel.h"

#include "Capture/Annotation/RecordingAnnotationEditor.h"
#include "NebrikAnnotation/Geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using NebrikShared::AnnotationCanvasCursor;
using NebrikShared::AnnotationCanvasWheel;
using NebrikShared::Testing::RecordingAnnotationEditor;
using Kind = AnnotationCanvasWheel::Adjustment::Kind;

struct CanvasFields {
    std::optional<QUuid> hovered;
    bool overLeader = false;
    bool fieldOpen = false;
    std::optional<double> resizedTo;
    double zoom = 1;
};

AnnotationCanvasWheel wheelOver(RecordingAnnotationEditor& editor, CanvasFields& fields)
{
    return AnnotationCanvasWheel(editor, {
                                             .hovered = [&] { return fields.hovered; },
                                             .overLeader = [&](const QUuid&, QPointF) { return fields.overLeader; },
                                             .fieldOpen = [&] { return fields.fieldOpen; },
                                             .fieldResized = [&](double size) { fields.resizedTo = size; },
                                             .penCursor = [] { return AnnotationCanvasCursor(); },
                                             .viewSize = [] { return QSizeF(800, 600); },
                                             .zoomScale = [&] { return fields.zoom; },
                                             .setZoomScale = [&](double scale) { fields.zoom = scale; },
                                         });
}

TEST(CanvasWheelPart, EachStepGoesWhereTheCanvasStateSends)
{
    const AnnotationElement lens{QUuid::createUuid(), AnnotationKind(AnnotationKindCase::rectangle),
                                 Geometry::rect(QRectF(10, 10, 50, 50)), AnnotationStyle{}};
    const QString id = RecordingAnnotationEditor::u(lens.id);
    struct Case {
        const char* name;
        QPointF delta;
        bool precise = false;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        bool hovered = false;
        bool overLeader = false;
        bool fieldOpen = false;
        bool selected = false;
        AnnotationTool tool = AnnotationTool::select;
        bool regionZoom = false;
        Kind kind;
        QString call;  // the editor's last call, empty for none
        double zoom = 1;
    };
    const Case cases[] = {
        {.name = "Ctrl: the hovered element's opacity",
         .delta = {0, 1},
         .modifiers = Qt::ControlModifier,
         .hovered = true,
         .kind = Kind::opacity,
         .call = QStringLiteral("adjustOpacity(%1,1)").arg(id)},
        {.name = "Ctrl+Shift: ten times as much",
         .delta = {0, -1},
         .modifiers = Qt::ControlModifier | Qt::ShiftModifier,
         .hovered = true,
         .kind = Kind::opacity,
         .call = QStringLiteral("adjustOpacity(%1,-10)").arg(id)},
        {.name = "over a leader: its width",
         .delta = {0, 2},
         .hovered = true,
         .overLeader = true,
         .kind = Kind::leader,
         .call = QStringLiteral("adjustLeaderWidth(%1,2)").arg(id)},
        {.name = "a field open: the typed text's size",
         .delta = {0, 1},
         .hovered = true,
         .overLeader = true,
         .fieldOpen = true,
         .kind = Kind::editingFont,
         .call = QStringLiteral("adjustEditingFontSize(1)")},
        {.name = "a precise step of 20 pixels: two notches",
         .delta = {0, 20},
         .precise = true,
         .selected = true,
         .kind = Kind::selectionSize,
         .call = QStringLiteral("adjustPrimaryProperty(2)")},
        {.name = "a sideways step counts when there is no other",
         .delta = {3, 0},
         .tool = AnnotationTool::arrow,
         .kind = Kind::toolSize,
         .call = QStringLiteral("adjustToolProperty(3)")},
        {.name = "select, nothing selected: the view zooms", .delta = {0, 5}, .kind = Kind::zoom, .zoom = 1.2},
        {.name = "select, nothing selected: the host's zoom",
         .delta = {0, 5},
         .regionZoom = true,
         .kind = Kind::regionZoom},
        {.name = "no step", .delta = {0, 0}, .selected = true, .kind = Kind::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnnotationEditor editor;
        editor.doc.elements = {lens};
        editor.currentTool = c.tool;
        if (c.selected)
            editor.selected = lens.id;
        CanvasFields fields{.hovered = c.hovered ? std::optional<QUuid>(lens.id) : std::nullopt,
                            .overLeader = c.overLeader,
                            .fieldOpen = c.fieldOpen};
        AnnotationCanvasWheel wheel = wheelOver(editor, fields);
        const AnnotationCanvasWheel::Adjustment adjustment =
            wheel.wheel({.delta = c.delta, .precise = c.precise, .view = {30, 30}, .modifiers = c.modifiers},
                        c.regionZoom);
        EXPECT_EQ(adjustment.kind, c.kind);
        EXPECT_EQ(editor.last(), c.call);
        EXPECT_DOUBLE_EQ(fields.zoom, c.zoom);
        if (c.kind == Kind::editingFont) {
            EXPECT_EQ(fields.resizedTo, editor.editingFontSizeAnswer);
        }
        if (c.kind == Kind::regionZoom) {
            EXPECT_EQ(adjustment.regionZoomStep, 5);
        }
        if (c.kind == Kind::opacity) {
            EXPECT_EQ(adjustment.readout, AnnotationCanvasWheel::opacityText(*adjustment.opacity));
        }
    }
}

// A pinch counts only inside the view, in front, with a finite magnification.
TEST(CanvasWheelPart, APinchIsTakenOnlyInsideTheViewInFront)
{
    RecordingAnnotationEditor editor;
    editor.currentTool = AnnotationTool::arrow;
    CanvasFields fields;
    AnnotationCanvasWheel wheel = wheelOver(editor, fields);
    EXPECT_FALSE(wheel.pinch(0.1, {900, 30}, Qt::NoModifier, true));
    EXPECT_FALSE(wheel.pinch(0.1, {30, 30}, Qt::NoModifier, false));
    EXPECT_FALSE(wheel.pinch(std::nan(""), {30, 30}, Qt::NoModifier, true));
    EXPECT_TRUE(editor.calls.isEmpty());
    const std::optional<AnnotationCanvasWheel::Adjustment> taken = wheel.pinch(0.1, {30, 30}, Qt::NoModifier, true);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->kind, Kind::toolSize);
    EXPECT_EQ(editor.last(), QStringLiteral("adjustToolProperty(2)"));
}

}  // namespace
