#pragma once
// The field typed into on the live canvas, as the logic sees it: what it edits,
// where it sits and how large it is. The widget shows it; the canvas decides
// what a commit makes of the document.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/RGBAColor.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace NebrikShared {

class LiveTextField {
public:
    struct Editing {
        // The text or badge being changed; none for a new text.
        std::optional<QUuid> elementID;
        // A text's top-left anchor, a badge's centre (image points).
        QPointF anchor;
        std::optional<double> badgeRadius;
        QString text;
        double fontSize = 0;
        NebrikAnnotation::RGBAColor color;
    };

    // `changed` when the field opens or closes, `redraw` for the ink under it.
    LiveTextField(std::function<void()> changed, std::function<void()> redraw)
        : m_changed(std::move(changed)), m_redraw(std::move(redraw))
    {}

    // The field over a text (its own size and colour) or a badge's label
    // (white, fitted into the badge); none for other kinds.
    static std::optional<Editing> editingOf(const NebrikAnnotation::AnnotationElement& element);

    const std::optional<Editing>& editing() const { return m_editing; }
    bool isOpen() const { return m_editing.has_value(); }
    // The element the field shows in place of its own drawing.
    std::optional<QUuid> hiddenElement() const { return m_editing ? m_editing->elementID : std::nullopt; }
    void open(Editing editing);
    void close();

    // The field's frame: a text's at least 200 wide with room to type on, a
    // badge's centred on it, at least 2r + 16 wide.
    static QRectF frame(const Editing& editing, double widestLine, int lines, double pointSize, double lineHeight);

private:
    std::function<void()> m_changed;
    std::function<void()> m_redraw;
    std::optional<Editing> m_editing;
};

}  // namespace NebrikShared
