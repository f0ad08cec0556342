#pragma once
// A controller over a blank 1000 × 800 image with private user defaults and a
// scheduler that only moves when the test advances it.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QImage>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace AnnotationEditorTest {

using namespace NebrikAnnotation;
using NebrikShared::AnnotationAmountControl;
using NebrikShared::AnnotationEditHistory;
using NebrikShared::AnnotationEditorController;
using NebrikShared::AnnotationEditorOptions;
using NebrikShared::AnnotationStyleCommands;
namespace AnnotationStyleControls = NebrikShared::AnnotationStyleControls;
using NebrikShared::AnnotationStyleRowPart;
using NebrikShared::AnnotationStyleStore;
using NebrikShared::AnnotationToggleControl;
using Field = AnnotationEditorController::Field;

inline AnnotationElement make(AnnotationKind kind, Geometry geometry, AnnotationStyle style = {})
{
    return {QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}
inline AnnotationElement arrow(QPointF from, QPointF to, AnnotationStyle style = {})
{
    return make(AnnotationKindCase::arrow, Geometry::segment(from, to), std::move(style));
}
inline AnnotationElement box(AnnotationKindCase kind, QRectF rect, AnnotationStyle style = {})
{
    return make(kind, Geometry::rect(rect), std::move(style));
}
inline AnnotationElement badge(const QString& label, QPointF at)
{
    return make(AnnotationKind::stepBadge(label), Geometry::point(at));
}
inline AnnotationElement watermark(const QString& text)
{
    return make(AnnotationKind::watermark(text), Geometry::rect(QRectF(0, 0, 1000, 800)));
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest() { Platform::UserDefaults::setStandardForTesting(&defaults); }
    ~EditorTest() override { Platform::UserDefaults::setStandardForTesting(nullptr); }

    static AnnotationDocument blankDocument(QSize size = QSize(1000, 800))
    {
        AnnotationDocument document;
        document.base = QImage(size, QImage::Format_ARGB32_Premultiplied);
        document.base.fill(Qt::white);
        return document;
    }

    // A controller over the elements with `options` (and the store and
    // persistence given), counting the canvas's redraws.
    AnnotationEditorController& open(QList<AnnotationElement> elements = {},
                                     std::optional<AnnotationStyleStore> store = std::nullopt, bool persists = true)
    {
        AnnotationDocument document = blankDocument();
        document.elements = std::move(elements);
        AnnotationEditorOptions made = options;
        made.styleStore = std::move(store);
        made.persistsDefaults = persists;
        editor = std::make_unique<AnnotationEditorController>(std::move(document), std::move(made), defaults, scheduler,
                                                              NebrikAnnotation::PixelBufferPool::shared());
        countChanges();
        return *editor;
    }
    // A controller over the document with `options` as they stand and, when
    // given, the recent colours (which must outlive it). The editor before it
    // goes first and writes what it still holds.
    AnnotationEditorController& openDocument(AnnotationDocument document,
                                             NebrikShared::RecentAnnotationColors* recent = nullptr)
    {
        editor.reset();
        editor = std::make_unique<AnnotationEditorController>(std::move(document), options, defaults, scheduler,
                                                              NebrikAnnotation::PixelBufferPool::shared(), recent);
        countChanges();
        return *editor;
    }
    // `changes` counts each redraw the editor asks of the canvas.
    void countChanges()
    {
        QObject::connect(editor.get(), &AnnotationEditorController::changed, [this](Field field) {
            if (field == Field::canvas)
                ++changes;
        });
    }

    const QList<AnnotationElement>& elements() const { return editor->document().elements; }
    AnnotationElement at(const QUuid& id) const { return *editor->element(id); }
    // A press, drags through the points, and the release.
    void drag(QPointF from, std::initializer_list<QPointF> through, bool shift = false, bool option = false)
    {
        editor->pointerDown(from, shift, option, false);
        for (QPointF p : through)
            editor->pointerDragged(p, shift, option);
        editor->pointerUp();
    }

    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    // What the next open() gives the editor besides its store and persistence.
    NebrikShared::AnnotationEditorOptions options;
    std::unique_ptr<AnnotationEditorController> editor;
    int changes = 0;
};

}  // namespace AnnotationEditorTest
