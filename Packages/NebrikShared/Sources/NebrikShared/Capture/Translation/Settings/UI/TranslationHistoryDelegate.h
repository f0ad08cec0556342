#pragma once
#include "NebrikShared/Capture/Translation/Settings/TranslationHistoryModel.h"

#include <QHash>
#include <QStyledItemDelegate>
#include <optional>

namespace NebrikShared {

// Draws one history row and knows where its hover actions are.
class TranslationHistoryDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Action { openCard, copy, remove };
    static constexpr int actionCount = 3;

    TranslationHistoryDelegate(const TranslationHistoryModel& model, QObject* parent = nullptr);

    void setHoveredRow(std::optional<int> row) { m_hovered = row; }
    std::optional<int> hoveredRow() const { return m_hovered; }
    // The action button under a point of a row's rectangle.
    static std::optional<Action> actionAt(const QRect& row, const QPoint& point);
    static QRect actionRect(const QRect& row, Action action);
    // What an action's button says when the pointer rests on it.
    static QString tooltipOf(Action action);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's selectable texts: two read-only labels where the row draws its
    // source and translation, which it then leaves to them. Never writes back.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setTextRow(std::optional<int> row) { m_textRow = row; }

private:
    const TranslationHistoryModel& m_model;
    std::optional<int> m_hovered;
    std::optional<int> m_textRow;  // the row whose texts its editor draws
    // Row heights by entry id for one width: a keystroke re-filters the rows
    // without laying out their texts again.
    mutable QHash<QString, int> m_heights;
    mutable int m_heightsWidth = -1;
};

}  // namespace NebrikShared
