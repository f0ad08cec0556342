#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"

#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardStatusBadge.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbol.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/UI/ProgressSpinner.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"
#include "Platform/Input/CommandKey.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace NebrikShared {

using Model = TranslationResultModel;

namespace {

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// 50 less the divider, the spacing below it and the body's bottom margin.
constexpr int runningBlockHeight = 50 - 1 - 6 - 4;

QString colored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

}  // namespace

TranslationEngineSection::TranslationEngineSection(TranslationResultModel& model, QString id, VerticalReorder& reorder,
                                                   std::function<void(int from, int to)> onReorder,
                                                   std::function<void()> onReorderChanged, QWidget* parent)
    : CardPanel(parent), m_model(model), m_id(std::move(id))
{
    setObjectName(QStringLiteral("engine-") + m_id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->installEventFilter(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(8, 6, 8, 6);
    header->setSpacing(6);
    m_grip = new VerticalReorderGrip(
        0, [] { return int(TranslationPreferences::providers().size()); }, reorder, std::move(onReorder),
        std::move(onReorderChanged), m_header);
    m_grip->setToolTip(L("translate.provider.reorder"));
    m_chevron = new CardSymbol(QStringLiteral("chevron.right"), QSize(9, 9), m_header);
    m_name = plainLabel(m_header);
    QFont nameFont = m_name->font();
    nameFont.setPointSizeF(10);
    nameFont.setBold(true);
    m_name->setFont(nameFont);
    m_default = plainLabel(m_header);
    m_default->setText(L("translate.provider.default"));
    QFont badgeFont = m_default->font();
    badgeFont.setPointSizeF(8);
    badgeFont.setBold(true);
    m_default->setFont(badgeFont);
    m_badge = new CardStatusBadge(model.services().scheduler, m_header);
    header->addWidget(m_grip);
    header->addWidget(m_chevron);
    header->addWidget(m_name);
    header->addWidget(m_default);
    header->addStretch(1);
    header->addWidget(m_badge);
    column->addWidget(m_header);

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(8, 0, 8, 4);
    body->setSpacing(6);
    m_divider = new QWidget(m_body);
    m_divider->setFixedHeight(1);
    body->addWidget(m_divider);
    m_state = new EngineStateDisplay(m_model, m_body);
    m_editor = new CardTextEditor(m_body);
    m_editor->setObjectName(QStringLiteral("engine-editor-") + m_id);
    // As tall as its text (38 at least), never more: the card's spare height
    // goes below the sections, not into them.
    m_editor->setSizePolicy(m_editor->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    connect(m_editor, &CardTextEditor::edited, this, [this](const QString& text) { m_model.editDraft(m_id, text); });
    m_dictionary = new CardDictionaryBlock(model.services().speaker, model.services().scheduler, false, m_body);
    m_actions = new CardActionRow(L("translate.card.pin"), L("translate.card.copy"), m_body);
    connect(m_actions->pin(), &QAbstractButton::clicked, this, [this] {
        m_model.pinTranslation(m_id, Platform::CommandKey::isOptionHeld(QGuiApplication::queryKeyboardModifiers()));
    });
    connect(m_actions->copy(), &QAbstractButton::clicked, this, [this] { m_model.copyTranslation(m_id); });
    body->addWidget(m_state);
    body->addWidget(m_editor);
    body->addWidget(m_dictionary);
    body->addWidget(m_actions);
    column->addWidget(m_body);
}

void TranslationEngineSection::refresh(const NebrikCore::TranslationProviderConfiguration& engine, int index, int count,
                                       const PanelTheme& theme)
{
    Q_UNUSED(count);
    setPanelColor(theme.backgroundSecondary());
    m_grip->setIndex(index);
    const bool open = m_model.runs().isExpanded(m_id);
    m_chevron->setSymbol(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    m_chevron->setColor(theme.fgSecondary());
    m_name->setText(engine.displayName([](const QString& key) { return L(key); }));
    m_name->setStyleSheet(colored(theme.fgPrimary()));
    m_default->setVisible(index == 0);
    m_default->setStyleSheet(QStringLiteral("%1 background: %2; border-radius: 6px; padding: 1px 4px;")
                                 .arg(colored(theme.accent()), theme.accentSoft().name(QColor::HexArgb)));
    m_headerHover = theme.fgPrimary();
    m_headerHover.setAlphaF(0.06);
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme.line().name(QColor::HexArgb)));

    const QColor orange(0xff, 0x95, 0x00);
    const std::optional<Model::EngineStatus> status = m_model.runs().status(m_id);
    if (!status || std::holds_alternative<Model::Idle>(*status))
        m_badge->showNothing();
    else if (std::holds_alternative<Model::Running>(*status))
        m_badge->showSpinner(theme.fgSecondary());
    else if (std::holds_alternative<Model::Ready>(*status))
        m_badge->showDot(theme.accent());
    else if (std::holds_alternative<Model::NeedsPack>(*status))
        m_badge->showSymbol(QStringLiteral("arrow.down.circle"), orange);
    else if (std::holds_alternative<Model::NeedsTarget>(*status))
        m_badge->showSymbol(QStringLiteral("globe"), theme.fgSecondary());
    else
        m_badge->showSymbol(QStringLiteral("exclamationmark.triangle.fill"), orange);

    m_body->setVisible(open);
    const QString draft = m_model.draft(m_id);
    const bool showsEditor = !m_state->refresh(m_id, theme);
    // The progress line sits in a block of fixed height (50 with the body's
    // divider and margins), so the section does not jump when the text comes.
    const bool progress = !showsEditor && m_state->spinner() && !m_state->spinner()->isHidden();
    m_state->setFixedHeight(progress ? runningBlockHeight : QWIDGETSIZE_MAX);
    if (!progress)
        m_state->setMinimumHeight(0);
    m_editor->setVisible(showsEditor);
    m_editor->show(draft, m_model.fontSize(),
                   m_model.state().phase == Model::Phase::empty ? L("translate.card.emptyHint")
                                                                : L("translate.card.translationPlaceholder"),
                   theme);
    m_actions->refresh(m_model.copyMarks().engine() == m_id, theme);
    m_actions->setVisible(showsEditor);
    const bool entry =
        showsEditor && index == 0 && m_model.dictionaries().entry(TranslationCardDictionary::Side::target).has_value();
    m_dictionary->display({entry ? m_model.dictionaries().entry(TranslationCardDictionary::Side::target) : std::nullopt,
                           theme,
                           m_model.targets().current(),
                           false,
                           {}});
    updateActions();
    update();
}

void TranslationEngineSection::showReorder(QPoint place, double offset, bool dragged)
{
    const QPoint target(place.x(), place.y() + qRound(offset));
    if (dragged != m_dragged) {
        m_dragged = dragged;
        if (dragged) {
            auto* shadow = new QGraphicsDropShadowEffect(this);
            shadow->setColor(QColor(0, 0, 0, qRound(0.18 * 255)));
            shadow->setBlurRadius(12);
            shadow->setOffset(0, 2);
            setGraphicsEffect(shadow);
            raise();
        } else {
            setGraphicsEffect(nullptr);
        }
    }
    if (!m_slide) {
        m_slide = new QPropertyAnimation(this, "pos", this);
        m_slide->setDuration(200);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
    }
    // The dragged row follows the pointer at once; the others slide out of its way.
    const bool slides = !dragged && offset != 0;
    if (!slides) {
        m_slide->stop();
        move(target);
        return;
    }
    if (m_slide->state() == QAbstractAnimation::Running && m_slide->endValue().toPoint() == target)
        return;
    m_slide->stop();
    m_slide->setStartValue(pos());
    m_slide->setEndValue(target);
    m_slide->start();
}

CardSymbolButton* TranslationEngineSection::pinButton() const
{
    return m_actions->pin();
}

CardSymbolButton* TranslationEngineSection::copyButton() const
{
    return m_actions->copy();
}

QLabel* TranslationEngineSection::message() const
{
    return m_state->message();
}

QPushButton* TranslationEngineSection::downloadButton() const
{
    return m_state->downloadButton();
}

void TranslationEngineSection::updateActions()
{
    m_actions->setShown(!m_model.draft(m_id).trimmed().isEmpty(), isHovered());
}

bool TranslationEngineSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            m_headerHovered = event->type() == QEvent::Enter;
            m_header->update();
            return false;
        case QEvent::Paint:
            if (m_headerHovered) {
                QPainter painter(m_header);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(Qt::NoPen);
                painter.setBrush(m_headerHover);
                painter.drawRoundedRect(QRectF(m_header->rect()), 8, 8);
            }
            return false;
        default: break;
        }
    }
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint()))
            m_model.toggleSection(m_id);
        return true;
    }
    return CardPanel::eventFilter(watched, event);
}

}  // namespace NebrikShared
