#pragma once
// A small round badge on a QR code found in an annotated region: a click
// copies the code's payload (our own derived write) and shows a checkmark for
// 1.2 seconds; the press never reaches the overlay beneath. A child of the
// overlay. Main thread.
#include "Platform/Concurrency/Scheduler.h"

#include <QString>
#include <QWidget>

namespace Platform {
class Pasteboard;
}

namespace NebrikShared {

class AnnotationTooltip;

class RegionQRBadge final : public QWidget {
public:
    static constexpr double side = 24.0;
    static constexpr double margin = 2.0;
    static constexpr double confirmSeconds = 1.2;

    RegionQRBadge(QString payload, Platform::Pasteboard* pasteboard, AnnotationTooltip* tooltip,
                  Platform::Scheduler& scheduler, QWidget* overlay);

    const QString& payload() const { return m_payload; }
    bool confirmed() const { return m_confirmed; }

    // The badge's frame (y up) for a code's box (normalised, origin bottom
    // left; a code the region's edge cuts reaches past 0 or 1) in a region:
    // centred on the box's top-right corner, kept 2 points inside the region.
    static QRectF frameFor(const QRectF& normalizedBox, const QRectF& region);
    // What of a badge's frame shows: the part inside the region, which is all
    // of it unless the region is too small to hold a badge; empty when none.
    static QRectF visiblePart(const QRectF& frame, const QRectF& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_payload;
    Platform::Pasteboard* m_pasteboard;
    AnnotationTooltip* m_tooltip;
    Platform::Scheduler& m_scheduler;
    bool m_confirmed = false;
    bool m_hovering = false;
};

}  // namespace NebrikShared
