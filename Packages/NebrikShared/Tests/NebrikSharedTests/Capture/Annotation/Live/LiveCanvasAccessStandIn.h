#pragma once
// One stand-in for what the live canvas's parts ask of the canvas: a document
// of its own with the real history, selection, field, lifetime, sizes and
// laser on a manual clock, settings the test sets, and counts of what the
// parts tell it.
#include "NebrikShared/Capture/Annotation/Live/LiveCanvasDocumentAccess.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QRectF>

namespace LiveCanvasTesting {

using NebrikShared::LiveAnnotationTool;

class LiveCanvasAccessStandIn final : public NebrikShared::LiveCanvasDocumentAccess {
public:
    LiveCanvasAccessStandIn()
    {
        m_document.base = QImage(300, 200, QImage::Format_ARGB32_Premultiplied);
        m_document.base.fill(Qt::transparent);
    }

    NebrikAnnotation::AnnotationDocument& document() override { return m_document; }
    QSizeF canvasSize() const override { return {300, 200}; }
    NebrikShared::LiveCanvasHistory& history() override { return m_history; }
    NebrikShared::LiveSelection& selection() override { return m_selection; }
    NebrikShared::LiveTextField& textField() override { return m_field; }
    NebrikShared::LiveInkLifetime& lifetime() override { return m_lifetime; }
    NebrikShared::LiveToolSizes& sizes() override { return m_sizes; }
    NebrikShared::LiveLaserTrail& laser() override { return m_laser; }

    bool drawingEnabled() const override { return drawing; }
    LiveAnnotationTool tool() const override { return currentTool; }
    bool selectionRequiresCommand() const override { return requiresCommand; }
    double fontSize() const override { return font; }
    NebrikAnnotation::RGBAColor currentColor() const override { return color; }
    NebrikAnnotation::AnnotationStyle currentStyle(LiveAnnotationTool) const override
    {
        NebrikAnnotation::AnnotationStyle style = NebrikAnnotation::AnnotationStyle::defaults();
        style.strokeColor = color;
        style.lineWidth = 7;
        return style;
    }
    QString nextStepLabel() const override { return QStringLiteral("A"); }

    std::optional<QString> typedText() const override { return typed; }
    void commitTextEditing() override
    {
        ++commits;
        m_field.close();
    }
    void redraw() override { ++redraws; }
    void documentChanged() override { ++documentChanges; }

    // A rectangle element put straight into the document; its id.
    QUuid addRectangle(QRectF rect)
    {
        NebrikAnnotation::AnnotationElement element;
        element.id = QUuid::createUuid();
        element.kind = NebrikAnnotation::AnnotationKindCase::rectangle;
        element.geometry = NebrikAnnotation::Geometry::rect(rect);
        element.style = currentStyle(LiveAnnotationTool::rectangle);
        m_document.elements.append(element);
        return element.id;
    }

    bool drawing = true;
    LiveAnnotationTool currentTool = LiveAnnotationTool::rectangle;
    bool requiresCommand = true;
    double font = 18;
    NebrikAnnotation::RGBAColor color = NebrikAnnotation::RGBAColor::redColor();
    std::optional<QString> typed;
    int commits = 0;
    int redraws = 0;
    int documentChanges = 0;
    Platform::ManualScheduler clock;

private:
    NebrikAnnotation::AnnotationDocument m_document;
    NebrikShared::LiveCanvasHistory m_history{clock};
    NebrikShared::LiveSelection m_selection;
    NebrikShared::LiveTextField m_field{[] {}, [] {}};
    NebrikShared::LiveInkLifetime m_lifetime{
        clock, m_document, {[](bool) {}, [](const QUuid&) { return false; }, [](const QSet<QUuid>&) {}, [] {}}};
    NebrikShared::LiveToolSizes m_sizes{clock, font, [] {}};
    NebrikShared::LiveLaserTrail m_laser{clock, {[](bool) {}, [] {}}};
};

}  // namespace LiveCanvasTesting
