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
#include <QPainter>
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
    : QFrame(parent), m_model(model), m_id(std::move(id))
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
    m_actions = new QWidget(m_body);
    m_actions->setFixedHeight(26);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(4, 0, 4, 0);
    actions->setSpacing(2);
    actions->addStretch(1);
    m_pin = new CardSymbolButton(QStringLiteral("pin"), m_actions);
    m_pin->setRotation(45);
    m_pin->setToolTip(L("translate.card.pin"));
    m_copy = new CardSymbolButton(QStringLiteral("doc.on.doc"), m_actions);
    m_copy->setToolTip(L("translate.card.copy"));
    actions->addWidget(m_pin);
    actions->addWidget(m_copy);
    for (QWidget* button : {static_cast<QWidget*>(m_pin), static_cast<QWidget*>(m_copy)}) {
        // Shown only under the pointer, but always in their place.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    connect(m_pin, &QAbstractButton::clicked, this, [this] {
        m_model.pinTranslation(m_id, Platform::CommandKey::isOptionHeld(QGuiApplication::queryKeyboardModifiers()));
    });
    connect(m_copy, &QAbstractButton::clicked, this, [this] { m_model.copyTranslation(m_id); });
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
    m_theme = theme;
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
    m_editor->setTextQuietly(draft);
    m_editor->setFontSize(m_model.fontSize());
    m_editor->setPlaceholderText(m_model.phase() == Model::Phase::empty ? L("translate.card.emptyHint")
                                                                        : L("translate.card.translationPlaceholder"));
    QPalette palette = m_editor->palette();
    palette.setColor(QPalette::Text, theme.fgPrimary());
    palette.setColor(QPalette::PlaceholderText, theme.fgTertiary());
    m_editor->setPalette(palette);
    const bool copied = m_model.copiedEngineID() == m_id;
    m_copy->setSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copy->setTint(copied ? std::optional<QColor>(QColor(0x34, 0xc7, 0x59)) : std::nullopt);
    for (CardSymbolButton* button : {m_pin, m_copy})
        button->setColors(theme.fgSecondary(), theme.accent(), theme.accentSoft());
    m_actions->setVisible(showsEditor);
    const bool entry = showsEditor && index == 0 && m_model.targetDictionary().has_value();
    m_dictionary->display(
        {entry ? m_model.targetDictionary() : std::nullopt, theme, m_model.currentTarget(), false, {}});
    updateActions();
    update();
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
    const bool hasText = !m_model.drafts().value(m_id).trimmed().isEmpty();
    m_pin->setVisible(hasText && m_hovered);
    m_copy->setVisible(hasText && m_hovered);
}

void TranslationEngineSection::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    updateActions();
}

void TranslationEngineSection::leaveEvent(QEvent*)
{
    m_hovered = false;
    updateActions();
}

bool TranslationEngineSection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_header->rect().contains(mouse->position().toPoint()))
            m_model.toggleSection(m_id);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TranslationEngineSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_theme.backgroundSecondary());
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

}  // namespace NebrikShared
