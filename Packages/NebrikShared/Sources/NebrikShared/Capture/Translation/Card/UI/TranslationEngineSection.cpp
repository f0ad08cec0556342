#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"

#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardWidgets.h"
#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"
#include "Platform/Input/CommandKey.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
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

QString colored(const QColor& color)
{
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

}  // namespace

TranslationEngineSection::TranslationEngineSection(TranslationResultModel& model, QString id, VerticalReorder& reorder,
                                                   std::function<void(int from, int to)> onReorder, QWidget* parent)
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
        0, [] { return int(TranslationPreferences::providers().size()); }, reorder, std::move(onReorder), [] {},
        m_header);
    m_grip->setToolTip(L("translate.provider.reorder"));
    m_chevron = plainLabel(m_header);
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
    m_badge = plainLabel(m_header);
    header->addWidget(m_grip);
    header->addWidget(m_chevron);
    header->addWidget(m_name);
    header->addWidget(m_default);
    header->addStretch(1);
    header->addWidget(m_badge);
    column->addWidget(m_header);

    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(8, 4, 8, 4);
    body->setSpacing(6);
    m_state = new EngineStateDisplay(m_model, m_body);
    m_editor = new CardTextEditor(m_body);
    m_editor->setObjectName(QStringLiteral("engine-editor-") + m_id);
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
    const bool open = m_model.expanded().contains(m_id);
    m_chevron->setText(open ? QStringLiteral("▾") : QStringLiteral("▸"));
    m_chevron->setStyleSheet(colored(theme.fgSecondary()));
    m_name->setText(engine.displayName([](const QString& key) { return L(key); }));
    m_name->setStyleSheet(colored(theme.fgPrimary()));
    m_default->setVisible(index == 0);
    m_default->setStyleSheet(QStringLiteral("%1 background: %2; border-radius: 6px; padding: 1px 4px;")
                                 .arg(colored(theme.accent()), theme.accentSoft().name(QColor::HexArgb)));

    const std::optional<Model::EngineStatus> status = m_model.status(m_id);
    QString badge;
    QColor badgeColor = theme.fgSecondary();
    if (status) {
        if (std::holds_alternative<Model::Running>(*status)) {
            badge = QStringLiteral("…");
        } else if (std::holds_alternative<Model::Ready>(*status)) {
            badge = QStringLiteral("●");
            badgeColor = theme.accent();
        } else if (std::holds_alternative<Model::NeedsPack>(*status)) {
            badge = QStringLiteral("⬇");
            badgeColor = QColor(0xff, 0x95, 0x00);
        } else if (std::holds_alternative<Model::NeedsTarget>(*status)) {
            badge = QStringLiteral("🌐");
        } else if (std::holds_alternative<Model::Failed>(*status)) {
            badge = QStringLiteral("⚠");
            badgeColor = QColor(0xff, 0x95, 0x00);
        }
    }
    m_badge->setText(badge);
    m_badge->setStyleSheet(colored(badgeColor));

    m_body->setVisible(open);
    const QString draft = m_model.drafts().value(m_id);
    const bool showsEditor = !m_state->refresh(m_id, theme);
    m_editor->setVisible(showsEditor);
    m_editor->show(draft, m_model.fontSize(),
                   m_model.phase() == Model::Phase::empty ? L("translate.card.emptyHint")
                                                          : L("translate.card.translationPlaceholder"),
                   theme);
    m_actions->refresh(m_model.copiedEngineID() == m_id, theme);
    m_actions->setVisible(showsEditor);
    const bool entry = showsEditor && index == 0 && m_model.targetDictionary().has_value();
    m_dictionary->display(
        {entry ? m_model.targetDictionary() : std::nullopt, theme, m_model.currentTarget(), false, {}});
    updateActions();
    update();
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
    m_actions->setShown(!m_model.drafts().value(m_id).trimmed().isEmpty(), isHovered());
}

bool TranslationEngineSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint()))
            m_model.toggleSection(m_id);
        return true;
    }
    return CardPanel::eventFilter(watched, event);
}

}  // namespace NebrikShared
