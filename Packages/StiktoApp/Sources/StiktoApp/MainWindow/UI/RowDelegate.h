#pragma once
// The one base of the main window's row delegates: the row under the pointer,
// the small buttons at a row's end (shown by the subclass's choice: borderless
// symbols, tinted or in the secondary colour, 24 x 22 points each, or small
// push buttons with a title; their help as tooltip), the row's own tooltip,
// a double click, and the accent ring of a drop target.
// Rows are drawn, never made of widgets.
#include <QColor>
#include <QList>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <optional>

class QAbstractItemView;

namespace StiktoApp {

struct RowButtonItem {
    QString symbol;
    QString help;
    std::optional<QColor> tint;
    // A small push button with this title instead of a symbol.
    QString title = {};
};

class RowDelegate : public QStyledItemDelegate {
public:
    static constexpr int buttonWidth = 24;
    static constexpr int buttonHeight = 22;

    explicit RowDelegate(QAbstractItemView& view);

    const QPersistentModelIndex& hovered() const { return m_hovered; }
    // The row that a drag is over, ringed; an invalid index clears the ring.
    void setDropTarget(const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    virtual QList<RowButtonItem> buttons(const QModelIndex& index, bool hovered) const = 0;
    virtual void buttonClicked(const QModelIndex& index, int button) = 0;
    virtual QString toolTip(const QModelIndex&) const { return {}; }
    // The row's content, left of its buttons.
    virtual void paintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                          const QRectF& content, bool hovered) const = 0;
    QAbstractItemView& view() const { return m_view; }

private:
    QRectF buttonRect(const QStyleOptionViewItem& option, const QList<RowButtonItem>& rowButtons, int i) const;
    std::optional<int> buttonAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint pos) const;

    QAbstractItemView& m_view;
    // Compared with, never called: the view may be half destroyed when its
    // viewport's last events arrive.
    const QObject* const m_viewport;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_dropTarget;
};

}  // namespace StiktoApp
