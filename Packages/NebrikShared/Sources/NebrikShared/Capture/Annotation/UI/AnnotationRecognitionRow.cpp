#include "NebrikShared/Capture/Annotation/UI/AnnotationRecognitionRow.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/AnnotationToolbarModel.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTextColor.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

namespace NebrikShared {

namespace Model = AnnotationToolbarModel;

namespace {

const QColor copiedTint(52, 199, 89);

}  // namespace

AnnotationRecognitionRow::AnnotationRecognitionRow(AnnotationEditorController& controller, AnnotationTooltip& tooltip,
                                                   Platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_feedback(scheduler)
{
    setObjectName(QStringLiteral("recognitionRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Model::rowSpacing);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("recognitionStatus"));
    m_status->setTextFormat(Qt::PlainText);
    QFont font = m_status->font();
    // The bar measures in logical pixels, as its widths do.
    font.setPixelSize(11);
    m_status->setFont(font);
    BarTextColor::follow(*m_status, 0.6);
    layout->addWidget(m_status);

    m_copyAll = new BarButton(tooltip, this);
    m_copyAll->setObjectName(QStringLiteral("recognitionCopyAll"));
    m_copyAll->setSide(Model::secondRowButtonSize);
    m_copyAll->setCaption(L(QStringLiteral("annotation.ocr.copyAll")));
    m_copyAll->action = [this] {
        if (m_controller)
            m_feedback.copy([controller = m_controller] { return controller->recognition().copyAllText(); });
    };
    layout->addWidget(m_copyAll);

    m_feedback.onChange = [this] { refresh(); };
    connect(&controller, &AnnotationEditorController::changed, this, [this](AnnotationEditorController::Field field) {
        if (field == AnnotationEditorController::Field::ocrState)
            refresh();
    });
    refresh();
}

AnnotationRecognitionRow::~AnnotationRecognitionRow()
{
    m_feedback.onChange = nullptr;
}

void AnnotationRecognitionRow::refresh()
{
    if (m_controller)
        m_status->setText(Model::ocrStatusText(*m_controller));
    const bool copied = m_feedback.isShown();
    m_copyAll->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copyAll->setTint(copied ? std::optional<QColor>(copiedTint) : std::nullopt);
}

}  // namespace NebrikShared
