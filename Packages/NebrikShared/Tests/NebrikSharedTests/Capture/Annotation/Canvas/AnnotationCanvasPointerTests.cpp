// The canvas's press, drag and release on their own, over a recording editor
// and a canvas of plain fields (view points are twice the image's): which
// gesture a press arms, where a drag goes while it is armed, how the release
// ends it, and what the pointer tells the canvas (the hover, the path edit).
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasPointer.h"

#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include "NebrikAnnotation/Geometry.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using NebrikShared::AnnotationCanvasCursor;
using NebrikShared::AnnotationCanvasPointer;
using NebrikShared::Testing::makeElement;
using NebrikShared::Testing::RecordingAnnotationEditor;
namespace G = NebrikShared::AnnotationCanvasGesture;
using Kind = AnnotationCanvasCursor::Kind;

struct CanvasFields {
    std::optional<Handle> handleUnder;
    std::optional<RectHandle> rotateCorner;
    std::optional<Handle> hovered;
    bool hoverShown = false;
    std::optional<QUuid> pathEdit;
};

AnnotationCanvasPointer pointerOver(RecordingAnnotationEditor& editor, CanvasFields& fields)
{
    return AnnotationCanvasPointer(
        editor, {
                    .imagePoint = [](QPointF view) { return view / 2; },
                    .imageScale = [] { return 2.0; },
                    .handleHit = [&](QPointF) { return fields.handleUnder; },
                    .rotateZoneHit = [&](QPointF) { return fields.rotateCorner; },
                    .worldHandles = [](const AnnotationElement&) { return QList<PlacedHandle>(); },
                    .insertsPointAt = [](const AnnotationElement&, QPointF) { return false; },
                    .rotationCursor =
                        [](RectHandle, const AnnotationElement&) { return AnnotationCanvasCursor::of(Kind::rotation); },
                    .chooseCursor =
                        [](bool over, const std::optional<Handle>&, Qt::KeyboardModifiers, std::optional<QPointF>) {
                            return AnnotationCanvasCursor::of(over ? Kind::openHand : Kind::crosshair);
                        },
                    .cursorAt = [](QPointF, Qt::KeyboardModifiers) { return AnnotationCanvasCursor::of(Kind::iBeam); },
                    .toolCursor = [] { return AnnotationCanvasCursor::of(Kind::crosshair); },
                    .watermarkDialCursor = [] { return AnnotationCanvasCursor::of(Kind::rotation); },
                    .hoveredHandle = [&] { return fields.hovered; },
                    .setHoveredHandle = [&](const std::optional<Handle>& handle) { fields.hovered = handle; },
                    .clearHover =
                        [&] {
                            const bool had = fields.hoverShown || fields.hovered;
                            fields.hoverShown = false;
                            fields.hovered.reset();
                            return had;
                        },
                    .pathEditID = [&] { return fields.pathEdit; },
                    .setPathEditID = [&](const std::optional<QUuid>& id) { fields.pathEdit = id; },
                    .badgeFieldOpening = [](double) {},
                    .field = [] { return nullptr; },
                });
}

std::optional<Kind> kindOf(const std::optional<AnnotationCanvasCursor>& cursor)
{
    return cursor ? std::optional<Kind>(cursor->kind) : std::nullopt;
}

TEST(CanvasPointerPart, APressArmsTheFirstGestureThatClaimsIt)
{
    struct Case {
        const char* name;
        bool spacePan = false;
        bool selected = true;
        std::optional<Handle> handle;
        std::optional<RectHandle> rotateCorner;
        AnnotationTool tool = AnnotationTool::select;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        std::size_t gesture;  // the variant's index
        QString callsStart;   // what the editor heard first
        std::optional<Kind> cursor;
    };
    const Case cases[] = {
        {.name = "space held with a selection: a pan, even over a handle",
         .spacePan = true,
         .handle = Handle::box(RectHandle::topLeft),
         .gesture = 1,
         .callsStart = QStringLiteral("beginSelectionMove(50,40)"),
         .cursor = Kind::closedHand},
        {.name = "the lens's view",
         .handle = Handle::of(Handle::Type::lensPan),
         .gesture = 2,
         .callsStart = QStringLiteral("beginLensPan(50,40)"),
         .cursor = Kind::closedHand},
        {.name = "the lens's zoom knob",
         .handle = Handle::of(Handle::Type::lensZoom),
         .gesture = 3,
         .callsStart = QStringLiteral("beginStyleGesture"),
         .cursor = Kind::resizeHorizontal},
        {.name = "a box handle",
         .handle = Handle::box(RectHandle::right),
         .gesture = 4,
         .callsStart = QStringLiteral("beginResize")},
        {.name = "the ring outside a corner",
         .rotateCorner = RectHandle::topRight,
         .gesture = 5,
         .callsStart = QStringLiteral("beginRotation")},
        {.name = "a handle with nothing selected: an ordinary press",
         .selected = false,
         .handle = Handle::box(RectHandle::right),
         .gesture = 0,
         .callsStart = QStringLiteral("pointerDown(50,40),0,0,0")},
        {.name = "the text tool on empty canvas: a draft, its field at the release",
         .selected = false,
         .tool = AnnotationTool::text,
         .gesture = 6,
         .callsStart = QStringLiteral("beginTextDraft(50,")},
        {.name = "Ctrl with the text tool: to the editor",
         .selected = false,
         .tool = AnnotationTool::text,
         .modifiers = Qt::ControlModifier,
         .gesture = 0,
         .callsStart = QStringLiteral("pointerDown(50,40),0,0,1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnnotationEditor editor;
        editor.doc.base = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
        const AnnotationElement box = makeElement(AnnotationKindCase::magnifier, Geometry::rect({200, 200, 60, 60}));
        editor.doc.elements.append(box);
        if (c.selected)
            editor.selected = box.id;
        editor.spacePan = c.spacePan;
        editor.currentTool = c.tool;
        CanvasFields fields{.handleUnder = c.handle, .rotateCorner = c.rotateCorner, .hoverShown = true};
        AnnotationCanvasPointer pointer = pointerOver(editor, fields);

        const AnnotationCanvasPointer::PointerResult result = pointer.pressed({100, 80}, 1, c.modifiers, 10);
        EXPECT_EQ(pointer.gesture().index(), c.gesture);
        EXPECT_TRUE(editor.calls.join(u' ').startsWith(c.callsStart)) << editor.calls.join(u' ').toStdString();
        if (c.cursor) {
            EXPECT_EQ(kindOf(result.cursor), c.cursor);
        }
        // A drag goes on from the press's image point; a text draft has none to drag.
        const bool draft = std::holds_alternative<G::PendingTextDraft>(pointer.gesture());
        EXPECT_EQ(pointer.dragImagePoint(), draft ? std::nullopt : std::optional<QPointF>(QPointF(50, 40)));
        // Only the space-bar pan keeps the hover; a grabbed handle stays hot.
        EXPECT_EQ(fields.hoverShown, c.spacePan);
        if (c.gesture >= 2 && c.gesture <= 4) {
            EXPECT_EQ(fields.hovered, c.handle);
        }
    }
}

TEST(CanvasPointerPart, ADragGoesToTheArmedGestureAndTheReleaseEndsIt)
{
    struct Case {
        const char* name;
        G::Gesture armed;
        bool spacePanAfter = false;
        QString dragCalls;
        QString releaseCalls;
        std::optional<Kind> releaseCursor;
    };
    const Case cases[] = {
        {.name = "no gesture: the editor's own drag",
         .armed = G::NoGesture{},
         .dragCalls = QStringLiteral("pointerDragged(60,45),1,0"),
         .releaseCalls = QStringLiteral("pointerUp"),
         .releaseCursor = Kind::crosshair},
        {.name = "a handle",
         .armed = G::HandleDrag{},
         .dragCalls = QStringLiteral("updateResize(60,45)"),
         .releaseCalls = QStringLiteral("pointerUp"),
         .releaseCursor = Kind::crosshair},
        {.name = "a turn snaps to 15° with Shift (36.9° from the centre)",
         .armed = G::RotationDrag{RectHandle::topRight, {0, 0}, 0, 0},
         .dragCalls = QStringLiteral("updateRotation(30)"),
         .releaseCalls = QStringLiteral("pointerUp"),
         .releaseCursor = Kind::crosshair},
        {.name = "the lens dial without a lens selected: nothing to dial",
         .armed = G::LensDialDrag{4, 50},
         .dragCalls = QString(),
         .releaseCalls = QStringLiteral("pointerUp endStyleGesture"),
         .releaseCursor = Kind::crosshair},
        {.name = "a pan with the space bar still held: the open hand",
         .armed = G::SpacePan{},
         .spacePanAfter = true,
         .dragCalls = QStringLiteral("pointerDragged(60,45),1,0"),
         .releaseCalls = QStringLiteral("pointerUp"),
         .releaseCursor = Kind::openHand},
        {.name = "a pan after the space bar went up: the cursor at the pointer",
         .armed = G::SpacePan{},
         .dragCalls = QStringLiteral("pointerDragged(60,45),1,0"),
         .releaseCalls = QStringLiteral("pointerUp"),
         .releaseCursor = Kind::iBeam},
        {.name = "a text draft: promoted, and the editor's drag never ends",
         .armed = G::PendingTextDraft{},
         .dragCalls = QStringLiteral("pointerDragged(60,45),1,0"),
         .releaseCalls = QStringLiteral("promoteTextDraftToEdit")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingAnnotationEditor editor;
        editor.doc.base = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
        editor.spacePan = c.spacePanAfter;
        CanvasFields fields;
        AnnotationCanvasPointer pointer = pointerOver(editor, fields);
        pointer.beginGesture(c.armed);

        pointer.dragged({120, 90}, Qt::ShiftModifier);
        EXPECT_EQ(editor.calls.join(u' '), c.dragCalls);
        editor.calls.clear();
        const AnnotationCanvasPointer::PointerResult released = pointer.released({120, 90}, {});
        EXPECT_EQ(editor.calls.join(u' '), c.releaseCalls);
        if (c.releaseCursor) {
            EXPECT_EQ(kindOf(released.cursor), c.releaseCursor);
        }
        EXPECT_EQ(pointer.gesture().index(), 0U);
        EXPECT_FALSE(pointer.dragImagePoint());
        // With no button held, a modifier change drags nothing.
        editor.calls.clear();
        pointer.performActiveDrag(Qt::ShiftModifier);
        EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(u' ').toStdString();
    }
}

TEST(CanvasPointerPart, DoubleClicksShowAStrokesPointsAddOneAndConfirmOnEmptyCanvas)
{
    RecordingAnnotationEditor editor;
    editor.doc.base = QImage(400, 300, QImage::Format_ARGB32_Premultiplied);
    const AnnotationElement stroke =
        makeElement(AnnotationKindCase::freehand, Geometry::path({{20, 20}, {100, 20}, {180, 20}}));
    editor.doc.elements.append(stroke);
    CanvasFields fields;
    AnnotationCanvasPointer pointer = pointerOver(editor, fields);

    // The first double click shows the points, the next adds one where it lands.
    pointer.pressed({200, 40}, 2, {}, 1);
    EXPECT_EQ(fields.pathEdit, stroke.id);
    EXPECT_EQ(editor.selected, stroke.id);
    EXPECT_FALSE(editor.calls.contains(QStringLiteral("insertMidPoint(100,20)")));
    pointer.released({200, 40}, {});
    pointer.pressed({200, 40}, 2, {}, 2);
    EXPECT_TRUE(editor.calls.contains(QStringLiteral("insertMidPoint(100,20)")))
        << editor.calls.join(u' ').toStdString();
    pointer.released({200, 40}, {});

    // A press that leaves something else selected ends the path edit.
    editor.selected.reset();
    pointer.pressed({600, 500}, 1, {}, 3);
    pointer.released({600, 500}, {});
    EXPECT_FALSE(fields.pathEdit);

    // A double click on empty canvas confirms only when the host listens.
    EXPECT_FALSE(pointer.pressed({600, 500}, 2, {}, 4).confirm);
    pointer.released({600, 500}, {});
    pointer.setHasConfirm(true);
    EXPECT_TRUE(pointer.pressed({600, 500}, 2, {}, 5).confirm);
    EXPECT_FALSE(pointer.pressed({200, 40}, 2, {}, 6).confirm);
}

}  // namespace
