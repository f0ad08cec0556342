#include "NebrikShared/Capture/Translation/Card/UI/TranslationColumn.h"

#include "NebrikShared/Capture/Translation/Card/UI/CardActionRow.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardEngineTab.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/ProgressSpinner.h"
#include "Platform/Input/CommandKey.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace NebrikShared {

using Model = TranslationResultModel;

TranslationColumn::TranslationColumn(TranslationResultModel& model, QWidget* parent) : CardPanel(parent), m_model(model)
{
    setObjectName(QStringLiteral("translation-column"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* title = new QWidget(this);
    title->setFixedHeight(22);
    m_strip = new QHBoxLayout(title);
    m_strip->setContentsMargins(6, 2, 6, 0);
    m_strip->setSpacing(4);
    m_drag = new QWidget(title);
    m_drag->setFixedHeight(18);
    m_drag->setCursor(Qt::OpenHandCursor);
    m_drag->installEventFilter(this);
    m_strip->addWidget(m_drag, 1);
    column->addWidget(title);

    auto* body = new QWidget(this);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    // While the text is recognised: a spinner and its status line.
    m_recognizingRow = new QWidget(body);
    auto* recognizingLine = new QHBoxLayout(m_recognizingRow);
    recognizingLine->setContentsMargins(8, 8, 8, 8);
    recognizingLine->setSpacing(6);
    if (model.services().scheduler) {
        m_recognizingSpinner = new ProgressSpinner(*model.services().scheduler, Qt::gray, m_recognizingRow);
        recognizingLine->addWidget(m_recognizingSpinner);
    }
    m_recognizing = new QLabel(L("annotation.ocr.running"), m_recognizingRow);
    m_recognizing->setTextFormat(Qt::PlainText);
    recognizingLine->addWidget(m_recognizing, 1);
    m_state = new EngineStateDisplay(model, body);
    m_state->setContentsMargins(8, 8, 8, 8);
    m_editor = new CardTextEditor(body);
    m_editor->setObjectName(QStringLiteral("column-editor"));
    connect(m_editor, &CardTextEditor::edited, this, [this](const QString& text) {
        m_model.editDraft(m_model.selectedProviderID(), text);
        m_model.lookUpTranslatedWord();
    });
    m_dictionary = new CardDictionaryBlock(model.services().speaker, model.services().scheduler, true, body);
    bodyColumn->addWidget(m_recognizingRow, 0, Qt::AlignTop);
    bodyColumn->addWidget(m_state, 0, Qt::AlignTop);
    bodyColumn->addWidget(m_editor, 1);
    bodyColumn->addWidget(m_dictionary, 1);
    bodyColumn->addStretch(0);
    column->addWidget(body, 1);

    m_actions = new CardActionRow(L("translate.card.pin"), L("translate.card.copy"), this);
    connect(m_actions->pin(), &QAbstractButton::clicked, this, [this] {
        m_model.pinText(Model::CopiedColumn::translation,
                        Platform::CommandKey::isOptionHeld(QGuiApplication::queryKeyboardModifiers()));
    });
    connect(m_actions->copy(), &QAbstractButton::clicked, this, [this] { m_model.copyTranslationColumn(); });
    column->addWidget(m_actions);
}

QList<CardEngineTab*> TranslationColumn::tabs() const
{
    QList<CardEngineTab*> ordered;
    for (int index = 0; index < m_strip->count(); ++index)
        if (auto* tab = qobject_cast<CardEngineTab*>(m_strip->itemAt(index)->widget()))
            ordered.append(tab);
    return ordered;
}

void TranslationColumn::refreshTabs()
{
    const QList<NebrikCore::TranslationProviderConfiguration> engines = m_model.services().providers();
    QStringList ids;
    for (const auto& engine : engines)
        ids.append(engine.id);
    for (auto it = m_tabs.begin(); it != m_tabs.end();) {
        if (!ids.contains(it.key())) {
            m_strip->removeWidget(it.value());
            it.value()->hide();
            it.value()->deleteLater();
            it = m_tabs.erase(it);
        } else {
            ++it;
        }
    }
    const auto localized = [](const QString& key) { return L(key); };
    for (int index = 0; index < engines.size(); ++index) {
        const auto& engine = engines[index];
        CardEngineTab* tab = m_tabs.value(engine.id);
        if (!tab) {
            tab = new CardEngineTab(this);
            const QString id = engine.id;
            connect(tab, &QAbstractButton::clicked, this, [this, id] { m_model.selectProvider(id); });
            m_tabs.insert(engine.id, tab);
        }
        if (m_strip->indexOf(tab) != index) {
            m_strip->removeWidget(tab);
            m_strip->insertWidget(index, tab);
        }
        const QString name = engine.displayName(localized);
        const bool ready = m_model.services().isEngineReady(engine);
        tab->setState(name, engine.id == m_model.selectedProviderID(), ready,
                      m_model.runs().output(engine.id) != nullptr, m_theme);
        tab->setToolTip(ready ? L("translate.card.tab.help", name) : L("translate.provider.notReady", name));
    }
}

void TranslationColumn::refresh(const PanelTheme& theme)
{
    m_theme = theme;
    setPanelColor(theme.backgroundSecondary());
    refreshTabs();
    const QString id = m_model.selectedProviderID();
    const bool recognizing = m_model.state().phase == Model::Phase::recognizing;
    m_recognizingRow->setVisible(recognizing);
    m_recognizing->setVisible(recognizing);
    if (m_recognizingSpinner)
        m_recognizingSpinner->setColor(theme.fgSecondary());
    m_recognizing->setStyleSheet(QStringLiteral("color: %1;").arg(theme.fgSecondary().name(QColor::HexArgb)));
    const bool state = !recognizing && m_state->refresh(id, theme);
    if (recognizing)
        m_state->hide();
    const bool editor = !recognizing && !state;
    m_editor->setVisible(editor);
    m_editor->show(m_model.draft(id), m_model.fontSize(),
                   m_model.state().phase == Model::Phase::empty ? L("translate.card.emptyHint")
                                                                : L("translate.card.translationPlaceholder"),
                   theme);

    const bool entry = editor && m_model.dictionaries().entry(TranslationCardDictionary::Side::target).has_value();
    m_dictionary->display({entry ? m_model.dictionaries().entry(TranslationCardDictionary::Side::target) : std::nullopt,
                           theme,
                           m_model.targets().current(),
                           false,
                           {}});
    const bool shown = entry && m_dictionary->isVisibleTo(this);
    m_editor->setMaximumHeight(shown ? 64 : QWIDGETSIZE_MAX);

    m_actions->refresh(m_model.copyMarks().column() == Model::CopiedColumn::translation, theme);
    updateActions();
    update();
}

void TranslationColumn::updateActions()
{
    m_actions->setShown(m_model.translationText().has_value(), isHovered());
}

bool TranslationColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_drag && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && onDragStart) {
            onDragStart(mouse->globalPosition());
            return true;
        }
    }
    return CardPanel::eventFilter(watched, event);
}

}  // namespace NebrikShared
