#include "StiktoApp/MainWindow/UI/DesktopPane.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Groups/StickerDrag.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/Groups/StickerGroupPalette.h"
#include "StiktoApp/MainWindow/RowTextColors.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/EmptyMessage.h"
#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"
#include "StiktoApp/MainWindow/UI/MenuItems.h"
#include "StiktoApp/MainWindow/UI/RowDelegate.h"
#include "StiktoApp/MainWindow/UI/ScopeBar.h"
#include "StiktoApp/MainWindow/UI/Thumbnail.h"
#include "StiktoApp/MainWindow/UI/WaysToPin.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace StiktoApp {

namespace {

using NebrikShared::L;

constexpr int idRole = Qt::UserRole + 1;

class DesktopItemModel final : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QStringList mimeTypes() const override { return {StickerDrag::mimeType()}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        if (indexes.isEmpty())
            return nullptr;
        return StickerDrag::provider(indexes.first().data(idRole).toUuid());
    }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
};

}  // namespace

class DesktopRowDelegate final : public RowDelegate {
public:
    DesktopRowDelegate(QListView& view, StiktoMainWindow& controller) : RowDelegate(view), m_controller(controller) {}

    QList<StickerListRow> rows;

    const StickerListRow* row(const QModelIndex& index) const
    {
        return index.row() < rows.size() ? &rows[index.row()] : nullptr;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 44}; }

protected:
    QList<RowButtonItem> buttons(const QModelIndex& index, bool hovered) const override
    {
        const StickerListRow* r = row(index);
        if (!r || !hovered)
            return {};
        // An entry that waits is nowhere to find or hide: it can only go, or
        // be pinned with the file that is at its path now.
        if (r->state && r->pinsAsItIs) {
            const QString pin = L("stikto.list.pinAsItIs");
            return {{QString(), pin, std::nullopt, pin},
                    {QStringLiteral("xmark"), L("stikto.list.close"), std::nullopt}};
        }
        if (r->state && !r->closes)
            return {};
        if (r->state)
            return {{QStringLiteral("xmark"), L("stikto.list.close"), std::nullopt}};
        return {{QStringLiteral("scope"), L("stikto.list.locate"), std::nullopt},
                {r->isVisible ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                 r->isVisible ? L("stikto.list.hide") : L("stikto.list.show"), std::nullopt},
                {QStringLiteral("xmark"), L("stikto.list.close"), std::nullopt}};
    }

    void buttonClicked(const QModelIndex& index, int button) override
    {
        const StickerListRow* found = row(index);
        if (!found)
            return;
        const StickerListRow r = *found;
        StickerListModel& model = m_controller.desktop();
        if (r.state) {
            if (!r.closes)
                return;
            if (r.pinsAsItIs && button == 0)
                model.pinAsItIs(r.id);
            else
                model.close(r.id);
            return;
        }
        switch (button) {
        case 0: model.locate(r.id); break;
        case 1: model.toggleVisibility(r); break;
        case 2: model.close(r.id); break;
        }
    }

    QString toolTip(const QModelIndex& index) const override
    {
        const StickerListRow* r = row(index);
        return r && r->excerpt ? r->metaLine() : QString();
    }

    void paintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const QRectF& content, bool hovered) const override
    {
        const StickerListRow* r = row(index);
        if (!r)
            return;
        const QPalette& palette = option.palette;
        const RowThumbnail thumbnail = m_controller.desktop().thumbnails().value(r->id);
        const QRectF thumb(content.left(), content.center().y() - Thumbnail::height / 2, Thumbnail::width,
                           Thumbnail::height);
        Thumbnail::paint(painter, thumb, thumbnail.image, r->kind, r->swatches, !r->isVisible, palette);

        double x = thumb.right() + 10;
        double right = content.right();
        const RowTextColors colors =
            RowTextColors::of(palette, option.state.testFlag(QStyle::State_Selected), r->isVisible);
        const QColor secondary = colors.secondary;
        if (!r->isVisible && !hovered) {
            MainWindowSymbols::paint(painter, QStringLiteral("eye.slash"),
                                     QRectF(right - 12, content.center().y() - 6, 12, 12), colors.hiddenMark);
            right -= 18;
        }
        QFont titleFont = option.font;
        const QFontMetricsF titleMetrics(titleFont);
        QFont caption = option.font;
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        const QFontMetricsF captionMetrics(caption);
        const double top = content.center().y() - (titleMetrics.height() + 2 + captionMetrics.height()) / 2;

        if (!m_controller.groupFilter()) {
            if (const std::optional<QUuid> group = m_controller.groups().groupID(r->id))
                if (const std::optional<StickerGroup> g = m_controller.groups().groups().group(*group)) {
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(StickerGroupPalette::color(g->colorIndex));
                    painter.drawEllipse(QRectF(x, top + titleMetrics.height() / 2 - 3.5, 7, 7));
                    x += 12;
                }
        }
        painter.setFont(titleFont);
        painter.setPen(colors.title);
        painter.drawText(QRectF(x, top, right - x, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(r->title, Qt::ElideMiddle, right - x));
        const double lineX = thumb.right() + 10;
        painter.setFont(caption);
        painter.setPen(secondary);
        const QString second = r->excerpt.value_or(r->metaLine());
        painter.drawText(QRectF(lineX, top + titleMetrics.height() + 2, right - lineX, captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(second, Qt::ElideRight, right - lineX));
    }

private:
    StiktoMainWindow& m_controller;
};

DesktopPane::DesktopPane(StiktoMainWindow& controller, QWidget* parent) : QWidget(parent), m_controller(controller)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    const StiktoMainWindow::Actions& actions = controller.actions();
    m_waysToPin = new WaysToPin({actions.pinClipboard, actions.pinFile, actions.pinWebPage, actions.compose}, this);
    m_empty = new EmptyMessage(this);
    m_empty->setContent(QStringLiteral("folder"), L("stikto.groups.empty.title"), L("stikto.groups.empty.body"));

    m_listPage = new QWidget(this);
    auto* listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_scopeBar = new ScopeBar(m_listPage);
    m_scopeBar->onSelect = [this](const QString& key) {
        m_controller.desktop().setFilter(fromRaw<StickerListFilter>(key).value_or(StickerListFilter::all));
    };
    auto* separator = new QFrame(m_listPage);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setForegroundRole(QPalette::Midlight);
    m_separator = separator;
    m_noMatches = new EmptyMessage(m_listPage);
    m_noMatches->setContent(QStringLiteral("magnifyingglass"), L("stikto.list.noMatches"), std::nullopt);
    m_list = new QListView(m_listPage);
    m_list->setObjectName(QStringLiteral("stickerList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setUniformItemSizes(true);
    m_model = new DesktopItemModel(this);
    m_list->setModel(m_model);
    m_delegate = new DesktopRowDelegate(*m_list, controller);
    m_list->setItemDelegate(m_delegate);
    m_list->installEventFilter(this);
    listLayout->addWidget(m_scopeBar);
    listLayout->addWidget(separator);
    listLayout->addWidget(m_noMatches, 1);
    listLayout->addWidget(m_list, 1);

    m_stack->addWidget(m_waysToPin);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_listPage);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (!m_reloading && index.isValid())
            m_controller.desktop().setSelection(index.data(idRole).toUuid());
    });
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { m_controller.desktop().locate(index.data(idRole).toUuid()); });
    connect(m_list, &QListView::customContextMenuRequested, this, &DesktopPane::showMenu);
    StickerListModel& model = controller.desktop();
    for (auto signal :
         {&StickerListModel::rowsChanged, &StickerListModel::thumbnailsChanged, &StickerListModel::queryChanged,
          &StickerListModel::filterChanged, &StickerListModel::selectionChanged, &StickerListModel::groupFilterChanged,
          &StickerListModel::searchAnswerChanged})
        connect(&model, signal, this, &DesktopPane::reload);
    connect(&controller.groups(), &StickerGroupController::groupsChanged, this,
            [this] { m_list->viewport()->update(); });
}

void DesktopPane::reload()
{
    StickerListModel& model = m_controller.desktop();
    m_waysToPin->setPinClipboardChord(
        m_controller.actions().pinClipboardChord ? m_controller.actions().pinClipboardChord() : std::nullopt);
    if (model.rows().isEmpty()) {
        m_stack->setCurrentWidget(m_waysToPin);
        return;
    }
    if (model.groupFilter() && model.scopedRows().isEmpty()) {
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_listPage);
    const QList<std::pair<StickerListFilter, int>> filters = model.availableFilters();
    const bool showsBar = filters.size() >= 3;
    if (showsBar) {
        QList<std::pair<QString, QString>> items;
        for (const auto& [filter, count] : filters)
            items.append({toRaw(filter), StickerListFilters::title(filter) + u' ' + QString::number(count)});
        m_scopeBar->setItems(items, toRaw(model.filter()));
    }
    m_scopeBar->setVisible(showsBar);
    m_separator->setVisible(showsBar);

    const QList<StickerListRow> shown = model.shownRows();
    m_noMatches->setVisible(shown.isEmpty());
    m_list->setVisible(!shown.isEmpty());
    m_reloading = true;
    if (shown != m_delegate->rows) {
        m_delegate->rows = shown;
        m_model->setRowCount(0);
        for (const StickerListRow& row : shown) {
            auto* item = new QStandardItem(row.title);
            item->setData(row.id, idRole);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
            m_model->appendRow(item);
        }
    }
    QModelIndex selected;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (model.selection() && m_model->index(i, 0).data(idRole).toUuid() == *model.selection())
            selected = m_model->index(i, 0);
    if (selected.isValid())
        m_list->setCurrentIndex(selected);
    else
        m_list->clearSelection();
    m_reloading = false;
    m_list->viewport()->update();
}

void DesktopPane::focusList()
{
    m_list->setFocus(Qt::OtherFocusReason);
}

bool DesktopPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            if (const std::optional<QUuid> selection = m_controller.desktop().selection())
                m_controller.desktop().close(*selection);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const std::optional<QUuid> selection = m_controller.desktop().selection())
                m_controller.desktop().locate(*selection);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DesktopPane::showMenu(const QPoint& pos)
{
    const QModelIndex index = m_list->indexAt(pos);
    if (!index.isValid())
        return;
    const QUuid id = index.data(idRole).toUuid();
    const QList<MainWindowMenuItem> items = m_controller.stickerMenu(id);
    if (items.isEmpty())
        return;
    QMenu menu(this);
    int position = 0;
    for (const MainWindowMenuItem& item : items) {
        if (item.isSeparator()) {
            // The move-to-group submenu comes before the separator.
            QMenu* move = menu.addMenu(L("stikto.groups.moveTo"));
            StickerGroupController& groups = m_controller.groups();
            const std::optional<QUuid> current = groups.groupID(id);
            for (const StickerGroup& group : groups.groups().groups) {
                QAction* action = move->addAction(QString(group.name).replace(u'&', QStringLiteral("&&")));
                action->setCheckable(true);
                action->setChecked(current == group.id);
                const QUuid target = group.id;
                connect(action, &QAction::triggered, this,
                        [this, id, target] { m_controller.groups().move({id}, target); });
            }
            QAction* ungrouped = move->addAction(L("stikto.groups.ungrouped"));
            ungrouped->setCheckable(true);
            ungrouped->setChecked(!current);
            connect(ungrouped, &QAction::triggered, this,
                    [this, id] { m_controller.groups().move({id}, std::nullopt); });
            move->addSeparator();
            connect(move->addAction(L("stikto.groups.new") + QChar(0x2026)), &QAction::triggered, this,
                    [this, id] { m_controller.promptNewGroup({id}); });
            menu.addSeparator();
            ++position;
            continue;
        }
        appendMenuItems(menu, {item});
        ++position;
    }
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

}  // namespace StiktoApp
