#include "StiktoApp/MainWindow/UI/SidebarView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/Groups/StickerDrag.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/Groups/StickerGroupPalette.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"
#include "StiktoApp/MainWindow/UI/MenuItems.h"
#include "StiktoApp/MainWindow/UI/RowDelegate.h"

#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>

namespace StiktoApp {

namespace {

using NebrikShared::L;
using Section = StiktoMainModel::Section;

enum class RowType { section, header, group, newGroup };
constexpr int typeRole = Qt::UserRole + 1;
constexpr int sectionRole = Qt::UserRole + 2;
constexpr int summaryRole = Qt::UserRole + 3;

RowType typeOf(const QModelIndex& index)
{
    return RowType(index.data(typeRole).toInt());
}

}  // namespace

class SidebarDelegate final : public RowDelegate {
public:
    SidebarDelegate(QListView& view, StiktoMainWindow& controller) : RowDelegate(view), m_controller(controller) {}

    QList<StickerGroupSummary> summaries;

    const StickerGroupSummary* summary(const QModelIndex& index) const
    {
        const int i = index.data(summaryRole).toInt();
        return typeOf(index) == RowType::group && i < summaries.size() ? &summaries[i] : nullptr;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {160, typeOf(index) == RowType::header ? 30 : option.fontMetrics.height() + 12};
    }

protected:
    QList<RowButtonItem> buttons(const QModelIndex& index, bool hovered) const override
    {
        const StickerGroupSummary* s = summary(index);
        if (!s || s->count < 1 || (!hovered && s->anyVisible))
            return {};
        return {{s->anyVisible ? QStringLiteral("eye") : QStringLiteral("eye.slash"),
                 s->anyVisible ? L("stikto.groups.hide") : L("stikto.groups.show"), std::nullopt}};
    }

    void buttonClicked(const QModelIndex& index, int) override
    {
        if (const StickerGroupSummary* s = summary(index))
            m_controller.groups().toggle(s->groupID);
    }

    QString toolTip(const QModelIndex& index) const override
    {
        const StickerGroupSummary* s = summary(index);
        return s && s->isScene ? L("stikto.groups.isScene") : QString();
    }

    void paintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const QRectF& content, bool) const override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& palette = option.palette;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor secondary = selected ? text : palette.color(QPalette::PlaceholderText);
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.85);
        const QRectF rect = content;
        switch (typeOf(index)) {
        case RowType::header: {
            QFont header = option.font;
            header.setBold(true);
            header.setPointSizeF(header.pointSizeF() * 0.85);
            painter.setFont(header);
            painter.setPen(palette.color(QPalette::PlaceholderText));
            painter.drawText(rect.adjusted(0, 8, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, L("stikto.groups.header"));
            return;
        }
        case RowType::section: {
            const Section section = Section(index.data(sectionRole).toInt());
            static const QString symbols[] = {QStringLiteral("rectangle.on.rectangle"),
                                              QStringLiteral("clock.arrow.circlepath"), QStringLiteral("star")};
            MainWindowSymbols::paint(painter, symbols[int(section)], QRectF(rect.left(), rect.center().y() - 8, 16, 16),
                                     selected ? text : palette.color(QPalette::Highlight));
            const QString badge = QString::number(m_controller.count(section));
            painter.setFont(small);
            painter.setPen(secondary);
            const double badgeWidth = QFontMetricsF(small).horizontalAdvance(badge);
            painter.drawText(QRectF(rect.right() - badgeWidth, rect.top(), badgeWidth, rect.height()),
                             Qt::AlignRight | Qt::AlignVCenter, badge);
            painter.setFont(option.font);
            painter.setPen(text);
            painter.drawText(QRectF(rect.left() + 24, rect.top(), rect.width() - 30 - badgeWidth, rect.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, StiktoMainModel::title(section));
            return;
        }
        case RowType::newGroup: {
            const QColor color = index == dropTarget ? palette.color(QPalette::Highlight) : secondary;
            MainWindowSymbols::paint(painter, QStringLiteral("plus"),
                                     QRectF(rect.left() + 2, rect.center().y() - 5, 10, 10), color);
            painter.setPen(color);
            painter.drawText(rect.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, L("stikto.groups.new"));
            return;
        }
        case RowType::group: break;
        }
        const StickerGroupSummary* s = summary(index);
        if (!s)
            return;
        double x = rect.left();
        if (s->colorIndex) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(StickerGroupPalette::color(s->colorIndex));
            painter.drawEllipse(QRectF(x + 3, rect.center().y() - 4.5, 9, 9));
        } else {
            MainWindowSymbols::paint(painter, QStringLiteral("tray"), QRectF(x + 1, rect.center().y() - 6, 12, 12),
                                     secondary);
        }
        x += 18;
        const QString count = QString::number(s->count);
        painter.setFont(small);
        const double countWidth = QFontMetricsF(small).horizontalAdvance(count);
        painter.setPen(secondary);
        painter.drawText(QRectF(rect.right() - countWidth, rect.top(), countWidth, rect.height()),
                         Qt::AlignRight | Qt::AlignVCenter, count);
        double right = rect.right() - countWidth - 6;
        if (s->isScene) {
            MainWindowSymbols::paint(painter, QStringLiteral("scope"),
                                     QRectF(right - 10, rect.center().y() - 5, 10, 10),
                                     selected ? text : palette.color(QPalette::Highlight));
            right -= 14;
        }
        painter.setFont(option.font);
        painter.setPen(s->count >= 1 && !s->anyVisible ? secondary : text);
        const QFontMetricsF metrics(option.font);
        painter.drawText(QRectF(x, rect.top(), right - x, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(s->name, Qt::ElideMiddle, right - x));
    }

public:
    QPersistentModelIndex dropTarget;

private:
    StiktoMainWindow& m_controller;
};

SidebarView::SidebarView(StiktoMainWindow& controller, Platform::Scheduler& scheduler, QWidget* parent)
    : QListView(parent), m_controller(controller), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("sidebar"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    m_delegate = new SidebarDelegate(*this, controller);
    setItemDelegate(m_delegate);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (m_reloading || !index.isValid())
            return;
        switch (typeOf(index)) {
        case RowType::section: m_controller.selectSection(Section(index.data(sectionRole).toInt())); break;
        case RowType::group:
            if (const StickerGroupSummary* s = m_delegate->summary(index))
                m_controller.selectGroup(s->groupID ? GroupFilter::group(*s->groupID) : GroupFilter::ungrouped());
            break;
        default: break;
        }
    });
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (typeOf(index) == RowType::newGroup)
            m_controller.promptNewGroup({});
    });
    connect(this, &QListView::doubleClicked, this, &SidebarView::activate);
    connect(this, &QListView::customContextMenuRequested, this, &SidebarView::showMenu);
    connect(&controller.groups(), &StickerGroupController::summariesChanged, this, &SidebarView::reload);
}

void SidebarView::reload()
{
    m_reloading = true;
    const QList<StickerGroupSummary>& summaries = m_controller.groups().summaries();
    const int wanted = 3 + 1 + int(summaries.size()) + 1;
    if (m_model->rowCount() != wanted) {
        m_model->setRowCount(0);
        for (int i = 0; i < 3; ++i) {
            auto* item = new QStandardItem(StiktoMainModel::title(Section(i)));
            item->setData(int(RowType::section), typeRole);
            item->setData(i, sectionRole);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_model->appendRow(item);
        }
        auto* header = new QStandardItem(L("stikto.groups.header"));
        header->setData(int(RowType::header), typeRole);
        header->setFlags(Qt::NoItemFlags);
        m_model->appendRow(header);
        for (int i = 0; i < summaries.size(); ++i) {
            auto* item = new QStandardItem;
            item->setData(int(RowType::group), typeRole);
            item->setData(i, summaryRole);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled);
            m_model->appendRow(item);
        }
        auto* add = new QStandardItem(L("stikto.groups.new"));
        add->setData(int(RowType::newGroup), typeRole);
        add->setFlags(Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
        m_model->appendRow(add);
    }
    m_delegate->summaries = summaries;
    for (int i = 0; i < summaries.size(); ++i)
        m_model->item(4 + i)->setText(summaries[i].name);
    // The selection follows the window: a section, or the group of the filter.
    QModelIndex selected = m_model->index(int(m_controller.section()), 0);
    if (const std::optional<GroupFilter>& filter = m_controller.groupFilter()) {
        const std::optional<QUuid> id =
            filter->kind == GroupFilter::Case::group ? std::optional<QUuid>(filter->id) : std::nullopt;
        for (int i = 0; i < summaries.size(); ++i)
            if (summaries[i].groupID == id)
                selected = m_model->index(4 + i, 0);
    }
    setCurrentIndex(selected);
    m_reloading = false;
    viewport()->update();
}

bool SidebarView::acceptsDrop(const QModelIndex& index) const
{
    const RowType type = typeOf(index);
    return index.isValid() && (type == RowType::group || type == RowType::newGroup);
}

void SidebarView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(StickerDrag::mimeType()) && event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarView::dragMoveEvent(QDragMoveEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool accepts = acceptsDrop(index) && event->mimeData()->hasFormat(StickerDrag::mimeType()) && event->source();
    m_delegate->setDropTarget(accepts ? index : QModelIndex());
    m_delegate->dropTarget = accepts ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (accepts)
        event->acceptProposedAction();
    else
        event->ignore();
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_delegate->setDropTarget({});
    m_delegate->dropTarget = QPersistentModelIndex();
    QListView::dragLeaveEvent(event);
}

void SidebarView::dropEvent(QDropEvent* event)
{
    m_delegate->setDropTarget({});
    m_delegate->dropTarget = QPersistentModelIndex();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!acceptsDrop(index)) {
        event->ignore();
        return;
    }
    const bool isNewGroup = typeOf(index) == RowType::newGroup;
    std::optional<QUuid> target;
    if (const StickerGroupSummary* s = m_delegate->summary(index))
        target = s->groupID;
    const QPointer<StiktoMainWindow> weak(&m_controller);
    const bool taken = StickerDrag::load({event->mimeData()}, event->source() != nullptr, m_scheduler,
                                         [weak, isNewGroup, target](const QList<QUuid>& ids) {
                                             if (!weak)
                                                 return;
                                             if (isNewGroup)
                                                 weak->promptNewGroup(ids);
                                             else
                                                 weak->groups().move(ids, target);
                                         });
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void SidebarView::activate(const QModelIndex& index)
{
    if (const StickerGroupSummary* s = m_delegate->summary(index))
        m_controller.groups().switchTo(s->groupID ? StickerScene::group(*s->groupID) : StickerScene::ungrouped());
}

void SidebarView::showMenu(const QPoint& pos)
{
    const StickerGroupSummary* s = m_delegate->summary(indexAt(pos));
    if (!s)
        return;
    QMenu menu(this);
    appendMenuItems(menu,
                    m_controller.groupMenu(s->groupID ? GroupFilter::group(*s->groupID) : GroupFilter::ungrouped()));
    menu.exec(viewport()->mapToGlobal(pos));
}

}  // namespace StiktoApp
