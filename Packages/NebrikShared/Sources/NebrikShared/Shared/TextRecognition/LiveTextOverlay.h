#pragma once
// The state of a Live Text overlay: the analysis it shows and the user's
// selection in it, apart from the widget that draws it (LiveTextOverlayView) so
// that selecting is tested without events.
//
// The selectable items are the words of the analysis in reading order (line by
// line), followed by its QR codes in the order found. A drag selects the run of
// items from the one it started on to the one under (or, for words, nearest to)
// the pointer, whichever way it goes. Positions are given in the area the
// overlay covers (origin at its top left, in its pixels) together with the
// area's size, so that nearness is measured as the user sees it.
#include "NebrikShared/Shared/TextRecognition/ImageAnalysis.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared {

class LiveTextOverlay : public QObject {
    Q_OBJECT
public:
    struct Item {
        enum class Kind { word, code };
        Kind kind = Kind::word;
        // The item's line for a word, -1 for a code.
        int line = -1;
        // A word's text or a code's payload.
        QString text;
        QRectF normalizedBox;
        friend bool operator==(const Item&, const Item&) = default;
    };

    // How far outside its box a press still takes an item, in the area's pixels.
    static constexpr double pressSlop = 4;

    explicit LiveTextOverlay(QObject* parent = nullptr);

    const std::optional<ImageAnalysis>& analysis() const { return m_analysis; }
    // Shows another analysis (nullopt: nothing); the selection is cleared and the
    // items are no longer highlighted.
    void setAnalysis(std::optional<ImageAnalysis> analysis);

    const QList<Item>& items() const { return m_items; }
    // An item's box in an area of the given size (origin at the top left).
    QRectF itemRect(int index, const QSizeF& areaSize) const;
    // The item under the point, with pressSlop around every box.
    std::optional<int> itemAt(const QPointF& point, const QSizeF& areaSize) const;

    // Whether every selectable item is outlined, as after a finished analysis.
    bool highlightsSelectableItems() const { return m_highlighted; }
    void setHighlightsSelectableItems(bool highlighted);

    // Pointer: a press on an item starts a selection there; a press anywhere
    // else clears it and answers false. Dragging moves the selection's far end.
    bool press(const QPointF& point, const QSizeF& areaSize);
    void drag(const QPointF& point, const QSizeF& areaSize);
    void release();
    bool isDragging() const { return m_dragging; }

    bool hasSelection() const { return m_anchor.has_value(); }
    // First and last selected item, in reading order.
    std::optional<std::pair<int, int>> selectedRange() const;
    bool isSelected(int index) const;
    void clearSelection();
    // Selects the run of items from first to last (in either order). Out of
    // range indices are refused.
    bool select(int first, int last);
    // The selected words with one space between words of a line and a line feed
    // between lines; each selected code's payload on a line of its own. Empty
    // without a selection.
    QString selectedText() const;

Q_SIGNALS:
    // The analysis, the selection or the highlighting changed.
    void changed();

private:
    std::optional<int> nearestWord(const QPointF& point, const QSizeF& areaSize) const;

    std::optional<ImageAnalysis> m_analysis;
    QList<Item> m_items;
    std::optional<int> m_anchor;
    std::optional<int> m_focus;
    bool m_dragging = false;
    bool m_highlighted = false;
};

}  // namespace NebrikShared
