#pragma once
// Where the annotation toolbar of a sticker being edited goes: centred 8 pt
// under the sticker, above it when there is no room below, always 8 pt inside
// the visible screen area; once the person has dragged it, only kept inside.
// Global coordinates with y up (the model's convention). Pure; any thread.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace NebrikShared::AnnotationEditToolbarPlacement {

inline constexpr double minimumWidth = 360;
inline constexpr double minimumHeight = 40;
inline constexpr double inset = 8;

struct Placement {
    QRectF frame;
    // Set for an automatic placement: whether the toolbar went above the
    // sticker. Unset for a dragged toolbar, whose flag stays as it was.
    std::optional<bool> placedAbove;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// The panel's size for a toolbar that fits in `fitting`.
QSizeF panelSize(QSizeF fitting);
// `userOrigin` is the dragged panel's current origin, unset while the toolbar
// is placed automatically.
Placement place(QSizeF fitting, const QRectF& sticker, const QRectF& visible, std::optional<QPointF> userOrigin);

}  // namespace NebrikShared::AnnotationEditToolbarPlacement
