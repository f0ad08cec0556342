// The canvas's keys on their own, over a recording editor: an open field takes
// every key before the canvas reads it; the space bar's move mode outlasts
// the key's repeats and ends through the canvas; the size keys go through the
// wheel's sizing and carry its result.
#include "NebrikShared/Capture/Annotation/Canvas/AnnotationCanvasKeys.h"

#include "Capture/Annotation/RecordingAnnotationEditor.h"

#include <gtest/gtest.h>

namespace {

using namespace NebrikAnnotation;
using NebrikShared::AnnotationCanvasCursor;
using NebrikShared::AnnotationCanvasKeys;
using NebrikShared::AnnotationCanvasWheel;
using NebrikShared::Testing::RecordingAnnotationEditor;
using CursorKind = AnnotationCanvasCursor::Kind;

// Virtual key codes of the keys read by position.
constexpr quint32 equalKey = 24, spaceKey = 49, deleteKey = 51;

struct KeysOver {
    explicit KeysOver(RecordingAnnotationEditor& editor)
        : wheel(editor, {
                            .hovered = [] { return std::optional<QUuid>(); },
                            .overLeader = [](const QUuid&, QPointF) { return false; },
                            .fieldOpen = [] { return false; },
                            .fieldResized = [](double) {},
                            .penCursor = [] { return AnnotationCanvasCursor::of(CursorKind::crosshair); },
                            .viewSize = [] { return QSizeF(800, 600); },
                            .zoomScale = [] { return 1.0; },
                            .setZoomScale = [](double) {},
                        })
        , keys(editor, wheel, services,
               {
                   .fieldKeyPress = [this](const AnnotationCanvasKeys::KeyInput&) { return fieldAnswer; },
                   .cursorAt = [](QPointF, Qt::KeyboardModifiers) { return std::optional<AnnotationCanvasCursor>(); },
                   .toolCursor = [] { return AnnotationCanvasCursor::of(CursorKind::arrow); },
                   .endSpacePan = [this] { ++spacePansEnded; },
               })
    {}

    AnnotationCanvasKeys::KeyServices services;
    // What the open field says of a key; nothing while none is open.
    std::optional<bool> fieldAnswer;
    int spacePansEnded = 0;
    AnnotationCanvasWheel wheel;
    AnnotationCanvasKeys keys;
};

TEST(CanvasKeysPart, AnOpenFieldTakesEveryKeyFirst)
{
    RecordingAnnotationEditor editor;
    editor.selected = QUuid::createUuid();
    KeysOver canvas(editor);
    const AnnotationCanvasKeys::KeyInput deleteSelection{.keyCode = deleteKey, .qtKey = Qt::Key_Backspace};
    for (const bool used : {true, false}) {
        canvas.fieldAnswer = used;
        const AnnotationCanvasKeys::KeyResult result = canvas.keys.keyPressed(deleteSelection);
        EXPECT_EQ(result.handled, used);
        EXPECT_EQ(result.needsRedraw, used);
        EXPECT_TRUE(editor.calls.isEmpty()) << editor.calls.join(u' ').toStdString();
    }
    canvas.fieldAnswer.reset();
    EXPECT_TRUE(canvas.keys.keyPressed(deleteSelection).handled);
    EXPECT_EQ(editor.last(), QStringLiteral("deleteSelected"));
}

TEST(CanvasKeysPart, TheSpaceMoveOutlastsRepeatsAndEndsThroughTheCanvas)
{
    RecordingAnnotationEditor editor;
    KeysOver canvas(editor);
    const AnnotationCanvasKeys::KeyInput space{.keyCode = spaceKey, .qtKey = Qt::Key_Space, .text = " "};
    AnnotationCanvasKeys::KeyInput repeat = space;
    repeat.autoRepeat = true;
    EXPECT_EQ(canvas.keys.keyPressed(space).cursor, AnnotationCanvasCursor::of(CursorKind::openHand));
    EXPECT_TRUE(editor.spacePan);
    EXPECT_TRUE(canvas.keys.keyReleased(repeat).handled);
    EXPECT_FALSE(canvas.keys.keyPressed(repeat).cursor) << "the move mode is already on";
    EXPECT_TRUE(editor.spacePan);
    EXPECT_EQ(canvas.spacePansEnded, 0);
    AnnotationCanvasKeys::KeyInput release = space;
    release.pointer = QPointF(10, 10);
    EXPECT_EQ(canvas.keys.keyReleased(release).cursor, AnnotationCanvasCursor::of(CursorKind::arrow));
    EXPECT_FALSE(editor.spacePan);
    EXPECT_EQ(canvas.spacePansEnded, 1);
    EXPECT_FALSE(canvas.keys.keyReleased(space).handled) << "no move mode to end";
}

TEST(CanvasKeysPart, TheSizeKeysSizeThroughTheWheel)
{
    RecordingAnnotationEditor editor;
    editor.currentTool = AnnotationTool::freehand;
    KeysOver canvas(editor);
    const AnnotationCanvasKeys::KeyResult result =
        canvas.keys.keyPressed({.keyCode = equalKey, .qtKey = Qt::Key_Plus, .modifiers = Qt::ShiftModifier});
    EXPECT_TRUE(result.handled);
    ASSERT_TRUE(result.adjustment);
    EXPECT_EQ(result.adjustment->kind, AnnotationCanvasWheel::Adjustment::Kind::toolSize);
    EXPECT_EQ(result.adjustment->penCursor, AnnotationCanvasCursor::of(CursorKind::crosshair));
    EXPECT_EQ(editor.last(), QStringLiteral("adjustToolProperty(10)"));
}

}  // namespace
