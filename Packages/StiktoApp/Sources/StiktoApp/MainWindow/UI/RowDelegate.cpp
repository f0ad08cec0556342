#include "StiktoApp/MainWindow/UI/RowDelegate.h"

#include "StiktoApp/MainWindow/UI/MainWindowSymbols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace StiktoApp {

RowDelegate::RowDelegate(QAbstractItemView& view)
    : QStyledItemDelegate(&view), m_view(view), m_viewport(view.viewport())
{
    view.setMouseTracking(true);
    view.viewport()->installEventFilter(this);
}

void RowDelegate::setDropTarget(const QModelIndex& index)
{
    if (m_dropTarget == index)
        return;
    m_dropTarget = index;
    m_view.viewport()->update();
}

bool RowDelegate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseMove || type == QEvent::Leave) && watched == m_viewport) {
        // The viewport outlives the view's own destructors (it is deleted with
        // the view's children) and still gets events then, a Leave among them:
        // only a view that is still one answers for its rows.
        if (auto* view = qobject_cast<QAbstractItemView*>(watched->parent()); view && view == &m_view) {
            QModelIndex now;
            if (type == QEvent::MouseMove)
                now = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (QPersistentModelIndex(now) != m_hovered) {
                m_hovered = now;
                static_cast<QWidget*>(watched)->update();
            }
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

// Buttons sit right to left from the row's end, 2 points apart.
QRectF RowDelegate::buttonRect(const QStyleOptionViewItem& option, const QList<RowButtonItem>& rowButtons, int i) const
{
    const QRectF row = option.rect;
    const auto width = [&](const RowButtonItem& button) {
        return button.title.isEmpty() ? double(buttonWidth) : option.fontMetrics.horizontalAdvance(button.title) + 16.0;
    };
    double right = row.right() - 8;
    for (qsizetype j = rowButtons.size() - 1; j > i; --j)
        right -= width(rowButtons[j]) + 2;
    const double w = width(rowButtons[i]);
    return {right - w, row.center().y() - buttonHeight / 2.0, w, double(buttonHeight)};
}

std::optional<int> RowDelegate::buttonAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint pos) const
{
    const QList<RowButtonItem> rowButtons = buttons(index, m_hovered == index);
    for (int i = 0; i < rowButtons.size(); ++i)
        if (buttonRect(option, rowButtons, i).contains(pos))
            return i;
    return std::nullopt;
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    background.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    const bool hovered = m_hovered == index;
    const QList<RowButtonItem> rowButtons = buttons(index, hovered);
    QRectF content = QRectF(option.rect).adjusted(8, 0, -8, 0);
    if (!rowButtons.isEmpty())
        content.setRight(buttonRect(option, rowButtons, 0).left() - 6);
    painter->save();
    paintRow(*painter, option, index, content, hovered);
    painter->restore();

    const QColor secondary = option.palette.color(QPalette::PlaceholderText);
    for (int i = 0; i < rowButtons.size(); ++i) {
        const QRectF rect = buttonRect(option, rowButtons, i);
        if (!rowButtons[i].title.isEmpty()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(option.palette.color(QPalette::Mid), 0.8));
            painter->setBrush(option.palette.color(QPalette::Button));
            painter->drawRoundedRect(rect.adjusted(0.5, 1.5, -0.5, -1.5), 5, 5);
            painter->setPen(option.palette.color(QPalette::ButtonText));
            painter->drawText(rect, Qt::AlignCenter, rowButtons[i].title);
            painter->restore();
            continue;
        }
        const QRectF symbol(rect.center().x() - 7, rect.center().y() - 7, 14, 14);
        MainWindowSymbols::paint(*painter, rowButtons[i].symbol, symbol, rowButtons[i].tint.value_or(secondary));
    }
    if (m_dropTarget == index) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 1, -2, -1), 5, 5);
        painter->restore();
    }
}

bool RowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            if (const std::optional<int> button = buttonAt(option, index, mouse->position().toPoint())) {
                buttonClicked(index, *button);
                return true;
            }
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press on a button does not select the row or start a drag.
        if (buttonAt(option, index, mouse->position().toPoint()))
            return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool RowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString text;
    if (const std::optional<int> button = buttonAt(option, index, event->pos()))
        text = buttons(index, true).value(*button).help;
    else
        text = toolTip(index);
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view);
    return true;
}

}  // namespace StiktoApp
