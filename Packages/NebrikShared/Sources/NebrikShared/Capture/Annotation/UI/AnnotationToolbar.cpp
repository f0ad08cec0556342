// The toolbar's frame, main row and refresh.
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTextColor.h"
#include "NebrikShared/Capture/Annotation/UI/ToolbarDragFilter.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace NebrikShared {

namespace Model = AnnotationToolbarModel;
using NebrikAnnotation::AnnotationTool;

AnnotationToolbar::AnnotationToolbar(AnnotationEditorController& controller, Services services, Options options,
                                     QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_services(services), m_options(std::move(options))
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(Model::horizontalPadding, Model::verticalPadding, Model::horizontalPadding,
                                Model::verticalPadding);
    m_stack->setSpacing(Model::rowSpacing);
    m_stack->setSizeConstraint(QLayout::SetFixedSize);
    m_drag = new ToolbarDragFilter(this);
    buildMainRow();
    refresh();
    connect(&controller, &AnnotationEditorController::changed, this, &AnnotationToolbar::scheduleRefresh);
    if (m_services.recentColors)
        connect(m_services.recentColors, &RecentAnnotationColors::colorsChanged, this,
                &AnnotationToolbar::scheduleRefresh);
}

AnnotationToolbar::AnnotationToolbar(AnnotationEditorController& controller, Services services, QWidget* parent)
    : AnnotationToolbar(controller, services, Options{}, parent)
{}

AnnotationToolbar::~AnnotationToolbar()
{
    m_pendingRefresh.cancel();
}

void AnnotationToolbar::setOnDrag(std::function<void(QSizeF, bool)> onDrag, std::function<void()> onDragEnded)
{
    m_drag->onDrag = std::move(onDrag);
    m_drag->onDragEnded = std::move(onDragEnded);
    m_drag->watch(*this);
}

void AnnotationToolbar::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QPointer<AnnotationToolbar> self(this);
    m_pendingRefresh = m_services.scheduler.after(0, [self] {
        if (self) {
            self->m_refreshPending = false;
            self->refresh();
        }
    });
}

void AnnotationToolbar::refresh()
{
    m_pendingRefresh.cancel();
    m_refreshPending = false;
    if (!m_controller)
        return;
    if (mainRowShape() != m_mainShape)
        buildMainRow();
    refreshMainRow();
    const Model::SecondRowLayout layout = Model::secondRow(*m_controller);
    if (!m_hasLayout || layout != m_layout || m_controller->toolbarPlacedAbove() != m_placedAbove)
        rebuildSecondRow();
    for (const auto& step : m_rowRefreshers)
        step();
}

AnnotationToolbar::MainRowShape AnnotationToolbar::mainRowShape() const
{
    return {m_controller->options().allowsCropTool, m_controller->options().supportsOCR,
            m_controller->options().supportsTranslation};
}

BarButton* AnnotationToolbar::addButton(QHBoxLayout& row, const QString& symbol, const QString& caption,
                                        std::function<void()> action)
{
    auto* button = new BarButton(m_services.tooltip, m_mainRow);
    button->setSymbol(symbol);
    button->setCaption(caption);
    button->action = std::move(action);
    row.addWidget(button);
    return button;
}

QWidget* AnnotationToolbar::addSeparator(QHBoxLayout& row)
{
    auto* line = new QFrame(m_mainRow);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedSize(1, Model::separatorHeight);
    BarTextColor::follow(*line, 0.2);
    row.addWidget(line, 0, Qt::AlignVCenter);
    return line;
}

void AnnotationToolbar::buildMainRow()
{
    delete m_mainRow;
    m_toolButtons.clear();
    m_toolOf.clear();
    m_recognitionButton = m_translateButton = m_pinButton = nullptr;
    m_firstSeparator = nullptr;
    m_mainShape = mainRowShape();
    m_mainRow = new QWidget(this);
    auto* row = new QHBoxLayout(m_mainRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Model::mainRowSpacing);
    QPointer<AnnotationEditorController> controller = m_controller;

    for (const Model::ToolEntry& entry : Model::visibleTools(m_mainShape.allowsCrop)) {
        if (entry.tool == AnnotationTool::mosaic) {
            // One button for mosaic and blur: it taps whichever is active.
            m_censorButton = addButton(*row, entry.symbol, Model::toolCaption(entry), [controller] {
                if (controller)
                    controller->styleCommands().handleToolTap(
                        controller->styleCommands().shows(AnnotationStyleRowPart::blur) ? AnnotationTool::blur
                                                                                        : AnnotationTool::mosaic);
            });
            m_censorButton->setObjectName(QStringLiteral("tool.mosaic"));
            m_toolButtons.append(m_censorButton);
            continue;
        }
        const AnnotationTool tool = entry.tool;
        BarButton* button = addButton(*row, entry.symbol, Model::toolCaption(entry), [controller, tool] {
            if (controller)
                controller->styleCommands().handleToolTap(tool);
        });
        button->setObjectName(QStringLiteral("tool.") + Platform::toRaw(tool));
        if (tool == AnnotationTool::text)
            button->setTextGlyph(QStringLiteral("T"));
        m_toolButtons.append(button);
        m_toolOf.insert(button, tool);
    }

    if (Model::showsFirstSeparator(m_mainShape.recognition, m_mainShape.translate, bool(m_options.onSwitchToRecording),
                                   bool(m_options.onSwitchToScrollCapture)))
        m_firstSeparator = addSeparator(*row);
    if (m_mainShape.recognition)
        m_recognitionButton = addButton(*row, QStringLiteral("text.viewfinder"),
                                        L(QStringLiteral("annotation.ocr")) + QStringLiteral(" (E)"), [this] {
                                            if (onToggleRecognition)
                                                onToggleRecognition();
                                        });
    if (m_mainShape.translate) {
        m_translateButton = addButton(*row, QStringLiteral("translate"), QString(), [this] {
            if (m_controller)
                m_controller->translationCapability().toggleTranslate();
        });
        m_translateButton->setGlyphScale(0.84);
        // Disabled, its tooltip says why translation cannot start.
        m_translateButton->setExplainsWhenDisabled(true);
    }
    if (m_options.onSwitchToRecording)
        addButton(*row, QStringLiteral("video"),
                  Model::captionWithHint(L(QStringLiteral("annotation.switchRecord")),
                                         ShortcutText::of(Qt::CTRL | Qt::Key_R)),
                  m_options.onSwitchToRecording);
    if (m_options.onSwitchToScrollCapture)
        addButton(*row, QStringLiteral("scroll"),
                  Model::captionWithHint(L(QStringLiteral("annotation.switchScroll")),
                                         ShortcutText::of(Qt::CTRL | Qt::Key_L)),
                  m_options.onSwitchToScrollCapture);
    m_secondSeparator = addSeparator(*row);

    const auto finish = [this](AnnotationAction action) {
        return [this, action] {
            if (onFinish)
                onFinish(action);
        };
    };
    if (m_options.showsPinAction) {
        m_pinButton = addButton(*row, QStringLiteral("pin"),
                                Model::captionWithHint(L(QStringLiteral("annotation.pin")),
                                                       ShortcutText::of(Qt::CTRL | Qt::Key_P)),
                                finish(AnnotationAction::pin));
        m_pinButton->setIconRotationDegrees(45);
    }
    m_saveButton =
        addButton(*row, QStringLiteral("square.and.arrow.down"),
                  Model::captionWithHint(L(QStringLiteral("annotation.save")), ShortcutText::of(Qt::CTRL | Qt::Key_S)),
                  finish(AnnotationAction::save));
    m_cancelButton = addButton(*row, QStringLiteral("xmark"),
                               Model::captionWithHint(L(QStringLiteral("annotation.cancel")),
                                                      ShortcutText::of(QKeyCombination(Qt::Key_Escape))),
                               [this] {
                                   if (onCancel)
                                       onCancel();
                               });
    m_cancelButton->setTint(QColor(255, 59, 48));
    m_copyButton = addButton(*row, QStringLiteral("checkmark"),
                             Model::captionWithHint(L(QStringLiteral("annotation.copy")),
                                                    ShortcutText::of(QKeyCombination(Qt::Key_Return))),
                             finish(AnnotationAction::copy));
    m_copyButton->setProminent(true);
    if (m_pinButton)
        m_pinButton->setObjectName(QStringLiteral("action.pin"));
    m_saveButton->setObjectName(QStringLiteral("action.save"));
    m_cancelButton->setObjectName(QStringLiteral("action.cancel"));
    m_copyButton->setObjectName(QStringLiteral("action.copy"));
    arrangeRows();
    if (m_drag->onDrag)
        m_drag->watch(*m_mainRow);
}

void AnnotationToolbar::refreshMainRow()
{
    const AnnotationTool tool = m_controller->tool();
    for (BarButton* button : std::as_const(m_toolButtons)) {
        if (button == m_censorButton)
            continue;
        button->setActive(m_toolOf.value(button) == tool);
    }
    if (m_censorButton) {
        m_censorButton->setSymbol(Model::censorSymbol(*m_controller));
        m_censorButton->setCaption(Model::censorCaption(*m_controller));
        m_censorButton->setActive(m_controller->styleCommands().shows(AnnotationStyleRowPart::censor));
    }
    if (m_recognitionButton)
        m_recognitionButton->setActive(m_controller->recognition().ocrMode());
    if (m_translateButton) {
        const Model::TranslateButton state = Model::translateButton(*m_controller);
        m_translateButton->setEnabled(state.enabled);
        m_translateButton->setCaption(state.caption);
        // Also lit after translate mode was left while its translations show.
        bool shownTranslations = false;
        for (const auto& element : m_controller->document().elements)
            if (const NebrikAnnotation::TranslatedBlock* block = element.kind.block(); block && !block->isHidden)
                shownTranslations = true;
        m_translateButton->setActive(m_controller->recognition().translateMode() || shownTranslations);
    }
}

void AnnotationToolbar::arrangeRows()
{
    // The items are the layout's own; the rows they hold stay.
    while (QLayoutItem* item = m_stack->takeAt(0))
        delete item;
    const bool above = m_controller && m_controller->toolbarPlacedAbove();
    if (m_secondRow && above)
        m_stack->addWidget(m_secondRow, 0, Qt::AlignHCenter);
    m_stack->addWidget(m_mainRow, 0, Qt::AlignHCenter);
    if (m_secondRow && !above)
        m_stack->addWidget(m_secondRow, 0, Qt::AlignHCenter);
}

BarButton* AnnotationToolbar::actionButton(AnnotationAction action) const
{
    switch (action) {
    case AnnotationAction::copy: return m_copyButton;
    case AnnotationAction::save: return m_saveButton;
    case AnnotationAction::pin: return m_pinButton;
    }
    return nullptr;
}

QList<QWidget*> AnnotationToolbar::separators() const
{
    QList<QWidget*> list;
    if (m_firstSeparator)
        list.append(m_firstSeparator);
    if (m_secondSeparator)
        list.append(m_secondSeparator);
    return list;
}

}  // namespace NebrikShared
