#include "StiktoApp/MainWindow/UI/HistoryPane.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/Groups/StickerGroupPalette.h"
#include "StiktoApp/MainWindow/PinHistoryModel.h"
#include "StiktoApp/MainWindow/StiktoMainWindow.h"
#include "StiktoApp/MainWindow/UI/EmptyMessage.h"
#include "StiktoApp/MainWindow/UI/MenuItems.h"
#include "StiktoApp/MainWindow/UI/RowDelegate.h"
#include "StiktoApp/MainWindow/UI/Thumbnail.h"

#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace StiktoApp {

namespace {

using NebrikShared::L;
using Section = StiktoMainModel::Section;

constexpr int idRole = Qt::UserRole + 1;
// A day header's row: its title, no id.
constexpr int headerRole = Qt::UserRole + 2;
constexpr int rowRole = Qt::UserRole + 3;

const QColor orange(255, 149, 0);
const QColor liveGreen(52, 199, 89);

}  // namespace

class HistoryRowDelegate final : public RowDelegate {
public:
    HistoryRowDelegate(QListView& view, StiktoMainWindow& controller, PinHistoryModel& model)
        : RowDelegate(view), m_controller(controller), m_model(model)
    {}

    QList<PinHistoryRow> rows;

    const PinHistoryRow* row(const QModelIndex& index) const
    {
        if (index.data(headerRole).toBool())
            return nullptr;
        const int i = index.data(rowRole).toInt();
        return i < rows.size() ? &rows[i] : nullptr;
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {200, index.data(headerRole).toBool() ? option.fontMetrics.height() + 14 : 44};
    }

protected:
    QList<RowButtonItem> buttons(const QModelIndex& index, bool hovered) const override
    {
        const PinHistoryRow* r = row(index);
        if (!r)
            return {};
        QList<RowButtonItem> rowButtons;
        if (hovered) {
            const QString open = r->isLive ? L("stikto.list.locate") : L("stikto.history.pinAgain");
            rowButtons.append({QString(), open, std::nullopt, open});
        }
        if (r->favorite)
            rowButtons.append({QStringLiteral("star.fill"), L("stikto.history.unfavorite"), orange});
        else if (hovered)
            rowButtons.append({QStringLiteral("star"), L("stikto.history.favorite"), std::nullopt});
        return rowButtons;
    }

    void buttonClicked(const QModelIndex& index, int button) override
    {
        const PinHistoryRow* found = row(index);
        if (!found)
            return;
        const PinHistoryRow r = *found;
        const bool hasOpen = m_hoveredAtClick;
        if (hasOpen && button == 0)
            m_model.open(r.id);
        else
            m_model.toggleFavorite(r);
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        m_hoveredAtClick = hovered() == index;
        return RowDelegate::editorEvent(event, model, option, index);
    }

    QString toolTip(const QModelIndex& index) const override
    {
        const PinHistoryRow* r = row(index);
        return r ? r->metaLine(m_model.formatter()) : QString();
    }

    void paintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                  const QRectF& content, bool) const override
    {
        const QPalette& palette = option.palette;
        const QColor secondary = palette.color(QPalette::PlaceholderText);
        if (index.data(headerRole).toBool()) {
            QFont header = option.font;
            header.setBold(true);
            header.setPointSizeF(header.pointSizeF() * 0.9);
            painter.setFont(header);
            painter.setPen(secondary);
            painter.drawText(content.adjusted(0, 4, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             index.data(Qt::DisplayRole).toString());
            return;
        }
        const PinHistoryRow* r = row(index);
        if (!r)
            return;
        const RowThumbnail thumbnail = m_model.thumbnails().value(r->id);
        const QRectF thumb(content.left(), content.center().y() - Thumbnail::height / 2, Thumbnail::width,
                           Thumbnail::height);
        Thumbnail::paint(painter, thumb, thumbnail.image, r->kind, r->swatches, false, palette);

        QFont caption = option.font;
        caption.setPointSizeF(caption.pointSizeF() * 0.85);
        const QFontMetricsF titleMetrics(option.font);
        const QFontMetricsF captionMetrics(caption);
        const double top = content.center().y() - (titleMetrics.height() + 2 + captionMetrics.height()) / 2;
        double x = thumb.right() + 10;
        const double right = content.right();
        painter.setRenderHint(QPainter::Antialiasing);
        if (r->group)
            if (const std::optional<StickerGroup> group = m_controller.groups().groups().group(*r->group)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(StickerGroupPalette::color(group->colorIndex));
                painter.drawEllipse(QRectF(x, top + titleMetrics.height() / 2 - 3.5, 7, 7));
                x += 12;
            }
        painter.setFont(option.font);
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(QRectF(x, top, right - x, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(r->title, Qt::ElideMiddle, right - x));
        double lineX = thumb.right() + 10;
        const double lineTop = top + titleMetrics.height() + 2;
        if (r->isLive) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(liveGreen);
            painter.drawEllipse(QRectF(lineX, lineTop + captionMetrics.height() / 2 - 3, 6, 6));
            lineX += 11;
        }
        painter.setFont(caption);
        painter.setPen(secondary);
        const QString detail = r->excerpt.value_or(r->metaLine(m_model.formatter()));
        painter.drawText(QRectF(lineX, lineTop, right - lineX, captionMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(detail, Qt::ElideRight, right - lineX));
    }

private:
    StiktoMainWindow& m_controller;
    PinHistoryModel& m_model;
    bool m_hoveredAtClick = false;
};

HistoryPane::HistoryPane(StiktoMainWindow& controller, Section section, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_section(section)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);
    m_empty = new EmptyMessage(this);
    m_list = new QListView(this);
    m_list->setObjectName(section == Section::favorites ? QStringLiteral("favoritesList")
                                                        : QStringLiteral("historyList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new QStandardItemModel(this);
    m_list->setModel(m_model);
    m_delegate = new HistoryRowDelegate(*m_list, controller, model());
    m_list->setItemDelegate(m_delegate);
    m_list->installEventFilter(this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);

    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (!m_reloading && index.isValid() && !index.data(headerRole).toBool())
            model().setSelection(index.data(idRole).toUuid());
    });
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.data(headerRole).toBool())
            model().open(index.data(idRole).toUuid());
    });
    connect(m_list, &QListView::customContextMenuRequested, this, &HistoryPane::showMenu);
    PinHistoryModel& list = model();
    for (auto signal :
         {&PinHistoryModel::rowsChanged, &PinHistoryModel::thumbnailsChanged, &PinHistoryModel::queryChanged,
          &PinHistoryModel::selectionChanged, &PinHistoryModel::searchAnswerChanged})
        connect(&list, signal, this, &HistoryPane::reload);
}

PinHistoryModel& HistoryPane::model() const
{
    return m_controller.historyList(m_section);
}

void HistoryPane::reload()
{
    PinHistoryModel& list = model();
    if (list.rows().isEmpty()) {
        if (list.favoritesOnly())
            m_empty->setContent(QStringLiteral("star"), L("stikto.favorites.empty.title"),
                                L("stikto.favorites.empty.body"));
        else
            m_empty->setContent(QStringLiteral("clock.arrow.circlepath"), L("stikto.history.empty.title"),
                                L("stikto.history.empty.body"));
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    const QList<PinHistoryDay>& days = list.days();
    if (days.isEmpty()) {
        m_empty->setContent(QStringLiteral("magnifyingglass"), L("stikto.list.noMatches"), std::nullopt);
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_list);
    m_reloading = true;
    QList<PinHistoryRow> rows;
    for (const PinHistoryDay& day : days)
        rows += day.rows;
    // Rebuilt only when what is shown changed.
    QStringList headers;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->item(i)->data(headerRole).toBool())
            headers << m_model->item(i)->text();
    QStringList wanted;
    for (const PinHistoryDay& day : days)
        wanted << day.title;
    if (rows != m_delegate->rows || headers != wanted) {
        m_delegate->rows = rows;
        m_model->setRowCount(0);
        int index = 0;
        for (const PinHistoryDay& day : days) {
            auto* header = new QStandardItem(day.title);
            header->setData(true, headerRole);
            header->setFlags(Qt::ItemIsEnabled);
            m_model->appendRow(header);
            for (const PinHistoryRow& row : day.rows) {
                auto* item = new QStandardItem(row.title);
                item->setData(row.id, idRole);
                item->setData(index++, rowRole);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                m_model->appendRow(item);
            }
        }
    }
    QModelIndex selected;
    if (list.selection())
        for (int i = 0; i < m_model->rowCount(); ++i)
            if (!m_model->item(i)->data(headerRole).toBool() &&
                m_model->item(i)->data(idRole).toUuid() == *list.selection())
                selected = m_model->index(i, 0);
    if (selected.isValid())
        m_list->setCurrentIndex(selected);
    else
        m_list->clearSelection();
    m_reloading = false;
    m_list->viewport()->update();
}

void HistoryPane::focusList()
{
    m_list->setFocus(Qt::OtherFocusReason);
}

bool HistoryPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            if (const std::optional<QUuid> selection = model().selection())
                model().remove(*selection);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (const std::optional<QUuid> selection = model().selection())
                model().open(*selection);
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            model().moveSelection(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HistoryPane::showMenu(const QPoint& pos)
{
    const QModelIndex index = m_list->indexAt(pos);
    if (!index.isValid() || index.data(headerRole).toBool())
        return;
    const QList<MainWindowMenuItem> items = m_controller.historyMenu(m_section, index.data(idRole).toUuid());
    if (items.isEmpty())
        return;
    QMenu menu(this);
    appendMenuItems(menu, items);
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

}  // namespace StiktoApp
