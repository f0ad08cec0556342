#pragma once
// The capture card's small round action button: a drawn symbol (turned by a
// rotation) on a translucent dark circle that darkens under the pointer,
// shrinks to 0.9 and fades to 0.75 while pressed, a pointing-hand cursor, and
// its help text in the toolbars' one tooltip bubble 0.06 s after the pointer
// comes in (once per visit; leaving, hiding or destroying it hides the
// bubble). Only the circle takes clicks and hover.
#include "Platform/Concurrency/Scheduler.h"

#include <QAbstractButton>
#include <QString>

namespace NebrikShared {

class AnnotationTooltip;

class CaptureGlyphButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double tooltipDelay = 0.06;

    // `tooltip` may be null (no bubble).
    CaptureGlyphButton(QString symbol, QString help, double side, double rotation, AnnotationTooltip* tooltip,
                       Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~CaptureGlyphButton() override;

    const QString& symbol() const { return m_symbol; }
    const QString& help() const { return m_help; }
    double rotation() const { return m_rotation; }
    void setSymbol(const QString& symbol, const QString& help);
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setHovered(bool hovered);
    void scheduleTooltip();
    void dropTooltip();

    QString m_symbol;
    QString m_help;
    double m_side;
    double m_rotation;
    AnnotationTooltip* m_tooltip;
    Platform::Scheduler& m_scheduler;
    bool m_hovered = false;
    // Scheduled or shown during this visit.
    Platform::ScheduledAction m_tooltipJob;
    bool m_tooltipShown = false;
};

}  // namespace NebrikShared
