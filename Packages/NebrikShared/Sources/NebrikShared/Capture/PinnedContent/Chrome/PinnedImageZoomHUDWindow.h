#pragma once
// The zoom display of one sticker: a small label with the zoom percentage (for
// example "150%") centred just above the point a zoom is anchored at, gone 1 s
// after its last update. This is its model: where it is, what it says and
// whether it is up; a passive overlay window (Chrome/UI) draws it.
//
// The label is measured again only when the percentage changes. The delay runs
// on the shared scheduler. Main thread only.
#include "Platform/Concurrency/Scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace NebrikShared {

class PinnedImageZoomHUDWindow final : public QObject {
    Q_OBJECT
public:
    // Space between the anchor point and the label's bottom edge.
    static constexpr double gap = 12;
    static constexpr double hideDelay = 1.0;

    explicit PinnedImageZoomHUDWindow(Platform::Scheduler& scheduler, QObject* parent = nullptr);
    ~PinnedImageZoomHUDWindow() override;

    // Shows the percentage centred on `above`, its bottom edge 12 pt above it
    // (y up), and starts the 1 s until it hides again.
    void show(int percent, QPointF above);
    // Hides at once and cancels the pending hide.
    void hide();

    bool isVisible() const { return m_isVisible; }
    // The percentage last put into the label, none before the first show.
    std::optional<int> renderedPercent() const { return m_renderedPercent; }
    // The label's frame in global points, y up.
    QRectF frame() const { return m_frame; }
    // What the label says.
    QString text() const;

    // The label's size for a text; the standard one measures the label's font
    // with its padding. Replaceable for tests.
    std::function<QSizeF(const QString&)> measure;
    static QSizeF standardLabelSize(const QString& text);

Q_SIGNALS:
    void changed();

private:
    bool m_isVisible = false;
    std::optional<int> m_renderedPercent;
    QSizeF m_renderedSize;
    QRectF m_frame;
    Platform::Scheduler& m_scheduler;
    Platform::ScheduledAction m_hideTask;
};

}  // namespace NebrikShared
