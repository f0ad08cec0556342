#pragma once
// The model of the editing of one annotation document, and the one front the
// canvas and the toolbar talk to: it owns the document and the current tool,
// and forwards to its parts (Editor/), most reached through an accessor: the
// selection, the undo history, the style state and its saving, the style
// commands, the pointer gestures, the element commands, the adjustments, the
// texts typed in place, the recognition run and translate mode. The canvas
// forwards pointer input to it; everyone redraws on `changed`. Main thread
// only; QtCore only.
//
// Published values: every assignment, also of an unchanged value, emits
// `changed(field)` after the value is stored; `changed(canvas)` follows each
// change of the document, the selection or the element being drawn.
// Assigning `tool` also runs the tool-change reaction.
//
// Undo: a pointer gesture records at most one step at its release, none when
// nothing changed; every other change of the document records one step.
// Delayed work runs on the scheduler and is cancelled when its owner goes: a
// tick after the controller is gone does nothing.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/AnnotationTool.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikAnnotation/RGBAColor.h"
#include "NebrikShared/Capture/Annotation/AnnotationCanvasEditor.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationCapability.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationAdjustments.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditorOptions.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationElementCommands.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationGestureState.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationInlineEdits.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationPointerGestures.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationRecognitionRun.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationStyleCommands.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationTranslateMode.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class AnnotationEditorController final : public QObject {
    Q_OBJECT
public:
    using AnnotationTool = NebrikAnnotation::AnnotationTool;
    using AnnotationDocument = NebrikAnnotation::AnnotationDocument;
    using AnnotationElement = NebrikAnnotation::AnnotationElement;
    using AnnotationKind = NebrikAnnotation::AnnotationKind;
    using AnnotationStyle = NebrikAnnotation::AnnotationStyle;
    using AnnotationSnapshot = NebrikAnnotation::AnnotationSnapshot;
    using RGBAColor = NebrikAnnotation::RGBAColor;
    using Handle = NebrikAnnotation::Handle;

    // The published values, named for `changed`.
    using Field = AnnotationEditorField;

    using EffectIntensityKind = AnnotationStyleCommands::EffectIntensityKind;

    using WatermarkMove = AnnotationGestureState::WatermarkMove;
    using MarqueeBaseline = AnnotationGestureState::MarqueeBaseline;
    // What the canvas needs to open its inline field over a new text.
    using TextDraftEdit = AnnotationPointerGestures::TextDraftEdit;

    // The saved style defaults come from `options.styleStore`, else from
    // `defaults`. `recentColors`, when given, adds the recent custom colours
    // to the colours offered; it must outlive the controller or be a QObject
    // that the controller can watch (it is held through a QPointer). Drawing
    // takes its pictures from `pixelBuffers`, which must outlive it.
    AnnotationEditorController(AnnotationDocument document, AnnotationEditorOptions options,
                               Platform::UserDefaults& defaults, Platform::Scheduler& scheduler,
                               NebrikAnnotation::PixelBufferPool& pixelBuffers,
                               RecentAnnotationColors* recentColors = nullptr, QObject* parent = nullptr);
    ~AnnotationEditorController() override;

    // --- Parts ------------------------------------------------------------
    // The published style values, what each tool remembers, and their saving.
    AnnotationStyleState& style() { return m_style; }
    const AnnotationStyleState& style() const { return m_style; }
    // What the style row's controls do, and which of them show.
    AnnotationStyleCommands& styleCommands() { return m_styleCommands; }
    const AnnotationStyleCommands& styleCommands() const { return m_styleCommands; }
    AnnotationSelection& selection() { return m_selection; }
    const AnnotationSelection& selection() const { return m_selection; }
    const AnnotationEditHistory& history() const { return m_history; }
    // The pointer gesture under way: the draft, the marquee, the bend easing.
    const AnnotationGestureState& gesture() const { return m_gesture; }
    // What a press, a drag and the release do.
    AnnotationPointerGestures& pointerGestures() { return m_pointer; }
    // The text recognition and translation states and the latest run.
    AnnotationRecognitionRun& recognition() { return m_recognition; }
    const AnnotationRecognitionRun& recognition() const { return m_recognition; }

    // --- Published state --------------------------------------------------
    const AnnotationDocument& document() const { return m_document; }
    void setDocument(AnnotationDocument document);
    AnnotationTool tool() const { return m_tool; }
    // Stores, announces, then runs the tool-change reaction.
    void setTool(AnnotationTool tool);
    bool toolbarPlacedAbove() const { return m_toolbarPlacedAbove; }
    void setToolbarPlacedAbove(bool above);

    // --- Host settings ----------------------------------------------------
    const AnnotationEditorOptions& options() const { return m_options; }
    // Whether this editor can translate, and what Shift+T and the translate
    // button do. Never null: none given (or null) puts back the stand-in that
    // says why translation cannot start.
    AnnotationTranslationCapability& translationCapability() const { return *m_translation; }
    void setTranslationCapability(std::unique_ptr<AnnotationTranslationCapability> capability);

    // --- Derived state ----------------------------------------------------
    // The first element with the id.
    std::optional<AnnotationElement> element(const QUuid& id) const;
    NebrikAnnotation::MosaicEngine& mosaic() { return *m_mosaic; }

    // --- Style state ------------------------------------------------------
    double activeToolDefaultFontSize() const;
    // The style a new element of the current tool gets.
    AnnotationStyle currentStyle() const { return m_styleCommands.currentStyle(); }
    // The label of the next step badge.
    QString nextStepLabel() const { return m_styleCommands.nextStepLabel(); }
    // The lowest watermark element.
    std::optional<AnnotationElement> existingWatermark() const;

    // --- Selection --------------------------------------------------------
    void clearSelection();

    // --- Pointer gestures (AnnotationPointerGestures) ----------------------
    // `constrained` is Shift, `fromCenter` Option, `additive` Command.
    void pointerDown(QPointF point, bool constrained, bool fromCenter, bool additive);
    void pointerDragged(QPointF point, bool constrained, bool fromCenter);
    // The handle the drag now moves, nothing when no resize is active.
    std::optional<Handle> updateResize(QPointF point, bool constrained, bool fromCenter);
    void updateRotation(double degrees) { m_pointer.updateRotation(degrees); }
    void setLensZoom(double zoom) { m_pointer.setLensZoom(zoom); }
    void pointerUp() { m_pointer.pointerUp(); }
    std::optional<TextDraftEdit> promoteTextDraftToEdit() { return m_pointer.promoteTextDraftToEdit(); }

    bool beginSelectionMove(QPointF point) { return m_pointer.beginSelectionMove(point); }
    void beginResize(const Handle& handle) { m_pointer.beginResize(handle); }
    void beginRotation() { m_pointer.beginRotation(); }
    void beginLensPan(QPointF point) { m_pointer.beginLensPan(point); }
    void beginStyleGesture();
    // Records the style gesture as one undo step when the document changed.
    void endStyleGesture();
    void beginTextDraft(QPointF point) { m_pointer.beginTextDraft(point); }

    // --- Wheel and key adjustments (one undo step per run) -----------------
    AnnotationAdjustments& adjustments() { return m_adjustments; }

    // --- Element commands -------------------------------------------------
    // Delete, layer order, select all, undo and redo, duplicate, copy, cut,
    // paste, a picture inserted, bend points and straightening.
    AnnotationElementCommands& elementCommands() { return m_elementCommands; }

    // --- Texts typed in place -----------------------------------------------
    // Texts, step-badge labels and the watermark typed in the canvas's field.
    AnnotationInlineEdits& inlineEdits() { return m_inlineEdits; }
    const AnnotationInlineEdits& inlineEdits() const { return m_inlineEdits; }
    using TextEdit = AnnotationInlineEdits::TextEdit;
    using BadgeEdit = AnnotationInlineEdits::BadgeEdit;
    using WatermarkEdit = AnnotationInlineEdits::WatermarkEdit;

    // --- Translate mode -----------------------------------------------------
    // Without services no run starts: translating says translation is
    // unavailable. Installs the translation capability that runs the mode.
    void setTranslationServices(AnnotationTranslationServices services);
    // Translating the picture's text over it, and the translate row's commands.
    AnnotationTranslateMode& translateMode() { return m_translateMode; }
    const AnnotationTranslateMode& translateMode() const { return m_translateMode; }

    // --- Document ---------------------------------------------------------
    // The document flattened (base, elements and crop as the canvas shows
    // them), nothing when it cannot be drawn or encoded. Tens of milliseconds
    // for a large image: hosts flatten a copy of `document()` on a worker when
    // they can.
    std::optional<QImage> flattenImage() const;
    std::optional<QByteArray> flattenPNG() const;
    // Moves the document onto a new base image: every position (geometry,
    // callout tips, bend points, crop) moves by the offset, in the document and
    // in every undo snapshot; the watermark spans the new image. No undo step.
    void adjustRegion(const QImage& newBase, QSizeF elementOffsetPixels);
    // The pattern offset held so that the pattern's centre stays on the image.
    QSizeF clampWatermarkOffset(QSizeF offset) const { return m_pointer.clampWatermarkOffset(offset); }
    // The axis lock of a constrained move.
    QSizeF lockedMoveOffset(QSizeF offset, bool constrained) { return m_pointer.lockedMoveOffset(offset, constrained); }

Q_SIGNALS:
    void changed(NebrikShared::AnnotationEditorController::Field field);

private:
    // What the parts ask of the editor, answered from its state and its other
    // parts; kept apart so that the parts' requests stay off the public face.
    class DocumentAccess;

    template <typename T>
    void publish(T& field, T value, Field name);
    // The canvas redraws; a held translation result checks whether it may land.
    void notify();
    // `keepSelection`: a part changed the tool and keeps what is selected.
    void runToolChange(AnnotationTool oldTool, bool keepSelection);

    AnnotationEditorOptions m_options;

    AnnotationDocument m_document;
    AnnotationTool m_tool = AnnotationTool::arrow;
    bool m_toolbarPlacedAbove = false;

    // Made before the parts, which hold it by reference.
    std::unique_ptr<DocumentAccess> m_access;
    std::unique_ptr<NebrikAnnotation::MosaicEngine> m_mosaic;
    AnnotationSelection m_selection;
    AnnotationEditHistory m_history;
    AnnotationStyleState m_style;
    AnnotationStyleCommands m_styleCommands;
    AnnotationGestureState m_gesture;
    AnnotationRecognitionRun m_recognition;
    AnnotationTranslateMode m_translateMode;

    AnnotationInlineEdits m_inlineEdits;
    AnnotationElementCommands m_elementCommands;
    AnnotationAdjustments m_adjustments;
    AnnotationPointerGestures m_pointer;

    std::unique_ptr<AnnotationTranslationCapability> m_translation;
};

}  // namespace NebrikShared
