#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryView.h"

#include "NebrikShared/Capture/Translation/Settings/UI/SymbolMark.h"
#include "NebrikShared/Capture/Translation/Settings/UI/ToneLabel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsColors.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsBinding.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace NebrikShared {

using Action = TranslationHistoryDelegate::Action;

TranslationHistoryView::TranslationHistoryView(TranslationHistoryServices services, Platform::Scheduler& scheduler,
                                               QWidget* parent)
    : QWidget(parent), m_model(new TranslationHistoryModel(std::move(services), scheduler, this))
{
    setObjectName(QStringLiteral("translationHistoryTab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(new SettingsLabel(L(QStringLiteral("translate.history.title")), SettingsTextStyle::body,
                                        SettingsLabel::Role::primary, false));
    m_subtitle = new SettingsLabel(QString(), SettingsTextStyle::caption, SettingsLabel::Role::secondary, false);
    titles->addWidget(m_subtitle);
    header->addLayout(titles);
    header->addStretch(1);
    TranslationHistoryModel* model = m_model;
    m_search = new SettingsSearchField(scheduler, SettingsBinding<QString>::over(
                                                      model, [model] { return model->query(); },
                                                      [model](const QString& query) { model->setQuery(query); },
                                                      &TranslationHistoryModel::changed));
    m_search->setPlaceholder(L(QStringLiteral("translate.history.search")));
    m_search->setFixedWidth(std::max(180, m_search->sizeHint().width()));
    header->addWidget(m_search);
    m_clear = new SettingsPushButton(L(QStringLiteral("translate.history.clear")));
    m_clear->setObjectName(QStringLiteral("translationHistoryClear"));
    connect(m_clear, &QAbstractButton::clicked, this, &TranslationHistoryView::askToClear);
    header->addWidget(m_clear);
    column->addLayout(header);

    m_message = new ToneLabel(TranslationSettingsColors::red);
    m_message->setFont(settingsFont(11));
    m_message->hide();
    column->addWidget(m_message);

    m_placeholder = new QWidget;
    auto* placeholder = new QVBoxLayout(m_placeholder);
    placeholder->setContentsMargins(0, 40, 0, 40);
    placeholder->setSpacing(8);
    placeholder->addStretch(1);
    m_placeholderSymbol = new SymbolMark(QString(), TranslationSettingsColors::tertiary, 26);
    placeholder->addWidget(m_placeholderSymbol, 0, Qt::AlignHCenter);
    m_placeholderText = new ToneLabel(TranslationSettingsColors::secondary);
    m_placeholderText->setAlignment(Qt::AlignCenter);
    m_placeholderText->setFont(settingsFont(SettingsTextStyle::callout));
    placeholder->addWidget(m_placeholderText);
    placeholder->addStretch(1);
    column->addWidget(m_placeholder, 1);

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("translationHistoryList"));
    m_list->setModel(m_model);
    m_delegate = new TranslationHistoryDelegate(*m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(false);
    // Rows are measured in batches as they come into view, not all at once.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(60);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    // A reload takes the rows, and with them the selectable texts.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { followPointer(std::nullopt); });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { followPointer(std::nullopt); });
    connect(m_model, &TranslationHistoryModel::changed, this, &TranslationHistoryView::follow);
    connect(&TranslationPreferences::notifier(), &TranslationPreferencesNotifier::didChange, m_model,
            &TranslationHistoryModel::load);
    follow();
}

void TranslationHistoryView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_model->load();
}

void TranslationHistoryView::follow()
{
    m_subtitle->setText(m_model->subtitle());
    const bool any = !m_model->all().isEmpty();
    m_search->setVisible(any);
    m_clear->setVisible(any);
    m_message->setText(m_model->message());
    m_message->setVisible(!m_model->message().isEmpty());
    const TranslationHistoryModel::Placeholder placeholder = m_model->placeholder();
    const bool rows = placeholder == TranslationHistoryModel::Placeholder::none;
    m_list->setVisible(rows);
    m_placeholder->setVisible(!rows);
    if (!rows) {
        using P = TranslationHistoryModel::Placeholder;
        m_placeholderSymbol->setSymbol(placeholder == P::empty ? QStringLiteral("clock.arrow.circlepath")
                                       : placeholder == P::off ? QStringLiteral("eye.slash")
                                                               : QStringLiteral("magnifyingglass"),
                                       TranslationSettingsColors::tertiary);
        m_placeholderText->setText(L(TranslationHistoryModel::placeholderKey(placeholder)));
    }
    m_list->viewport()->update();
}

void TranslationHistoryView::perform(Action action, int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const TranslationHistoryModel::Entry entry = m_model->entryAt(row);
    switch (action) {
    case Action::openCard: m_model->openCard(entry); break;
    case Action::copy: m_model->copy(entry, entry.translation); break;
    case Action::remove:
        m_delegate->setHoveredRow(std::nullopt);
        m_model->remove(entry.id);
        break;
    }
}

void TranslationHistoryView::askToClear()
{
    if (m_confirm)
        return;
    QMessageBox box(QMessageBox::Warning, L(QStringLiteral("translate.history.clear.confirm")),
                    L(QStringLiteral("translate.history.clear.confirm")), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("translationHistoryClearConfirmation"));
    QPushButton* clear = box.addButton(L(QStringLiteral("translate.history.clear")), QMessageBox::DestructiveRole);
    box.addButton(L(QStringLiteral("common.cancel")), QMessageBox::RejectRole);
    box.setWindowModality(Qt::WindowModal);
    m_confirm = &box;
    box.exec();
    m_confirm = nullptr;
    if (box.clickedButton() == static_cast<QAbstractButton*>(clear))
        m_model->clearAll();
}

QList<QLabel*> TranslationHistoryView::rowTexts() const
{
    QWidget* holder = m_textIndex.isValid() ? m_list->indexWidget(m_textIndex) : nullptr;
    return holder ? holder->findChildren<QLabel*>(Qt::FindDirectChildrenOnly) : QList<QLabel*>();
}

void TranslationHistoryView::followPointer(std::optional<int> row)
{
    // Compared as plain values: GCC cannot follow std::optional's comparison here.
    const int current = m_textIndex.isValid() ? m_textIndex.row() : -1;
    if (row.value_or(-1) == current)
        return;
    if (m_textIndex.isValid())
        m_list->closePersistentEditor(m_textIndex);
    m_textIndex = QPersistentModelIndex();
    m_delegate->setTextRow(std::nullopt);
    if (row && *row >= 0 && *row < m_model->rowCount()) {
        m_textIndex = m_model->index(*row);
        m_delegate->setTextRow(row);
        m_list->openPersistentEditor(m_textIndex);
        // A double click on the texts opens the card, as it does on the row.
        for (QLabel* label : rowTexts())
            label->installEventFilter(this);
    }
    m_list->viewport()->update();
}

void TranslationHistoryView::showMenu(int row, const QPoint& global)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const TranslationHistoryModel::Entry entry = m_model->entryAt(row);
    QMenu menu(this);
    menu.addAction(L(QStringLiteral("translate.history.openCard")), this, [this, entry] { m_model->openCard(entry); });
    menu.addSeparator();
    menu.addAction(L(QStringLiteral("translate.card.copySource")), this,
                   [this, entry] { m_model->copy(entry, entry.source); });
    menu.addAction(L(QStringLiteral("translate.card.copy")), this,
                   [this, entry] { m_model->copy(entry, entry.translation); });
    menu.addSeparator();
    menu.addAction(L(QStringLiteral("common.delete")), this, [this, entry] { m_model->remove(entry.id); });
    menu.exec(global);
}

bool TranslationHistoryView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick && m_textIndex.isValid() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && rowTexts().contains(watched)) {
            perform(Action::openCard, m_textIndex.row());
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QModelIndex index = m_list->indexAt(point);
        const std::optional<int> row = index.isValid() ? std::optional<int>(index.row()) : std::nullopt;
        if (row != m_delegate->hoveredRow()) {
            m_delegate->setHoveredRow(row);
            m_list->viewport()->update();
        }
        // Also after a reload took the texts away from the same row.
        followPointer(row);
        const std::optional<Action> action =
            index.isValid() ? TranslationHistoryDelegate::actionAt(m_list->visualRect(index), point) : std::nullopt;
        m_list->viewport()->setToolTip(action ? TranslationHistoryDelegate::tooltipOf(*action) : QString());
        m_list->viewport()->setCursor(action ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    }
    case QEvent::Leave:
        m_delegate->setHoveredRow(std::nullopt);
        followPointer(std::nullopt);
        m_list->viewport()->update();
        break;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        if (!index.isValid())
            break;
        if (const std::optional<Action> action =
                TranslationHistoryDelegate::actionAt(m_list->visualRect(index), mouse->position().toPoint())) {
            perform(*action, index.row());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick: {
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid()) {
            perform(Action::openCard, index.row());
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        auto* menu = static_cast<QContextMenuEvent*>(event);
        const QModelIndex index = m_list->indexAt(menu->pos());
        if (index.isValid()) {
            showMenu(index.row(), menu->globalPos());
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace NebrikShared
