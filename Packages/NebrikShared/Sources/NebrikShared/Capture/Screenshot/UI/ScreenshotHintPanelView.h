#pragma once
// The hint panel of a region session: a small dark rounded panel with a title,
// the capture mode chips, rows of what a key does with the key in a cap at the
// right, and a footer line. A child of the overlay, placed and faded by
// ScreenshotHintPresenter; it never takes a click (they reach the overlay
// beneath). Main thread.
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPanelLayout.h"
#include "NebrikShared/Capture/Screenshot/ScreenshotHintPresenter.h"

#include <QWidget>

class QVariantAnimation;

namespace NebrikShared {

class ScreenshotHintPanelView final : public QWidget, public HintPanelSurface {
public:
    // `overlayHeight` turns the presenter's y-up origins into widget positions.
    ScreenshotHintPanelView(QWidget* overlay, std::function<double()> overlayHeight);
    ~ScreenshotHintPanelView() override;

    // HintPanelSurface
    void apply(const HintPanelContent& content) override;
    QSizeF size() const override { return QWidget::size(); }
    void setOrigin(QPointF origin) override;
    double alpha() const override { return m_alpha; }
    bool fadingOut() const override { return m_fadeTarget == 0.0 && m_fading; }
    void fadeTo(double alpha, double seconds, std::function<void()> done) override;
    void bringToFront() override;

    const HintPanelContent& content() const { return m_content; }
    const ScreenshotHintPanelLayout::Layout& layout() const { return m_layout; }

    // The fonts the panel measures and draws with.
    enum class Style { title, key, text, footer, chipLabel, chipKey };
    static QFont font(Style style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Widget rectangle of a y-up panel rectangle.
    QRectF flipped(const QRectF& r) const;
    void drawText(QPainter& painter, QPointF originUp, const QString& text, Style style, const QColor& color) const;
    void drawChip(QPainter& painter, int index, const QRectF& up, bool current) const;

    std::function<double()> m_overlayHeight;
    HintPanelContent m_content;
    QList<QSizeF> m_keySizes;
    QList<QSizeF> m_textSizes;
    QSizeF m_titleSize;
    QString m_footer;
    QSizeF m_footerSize;
    ScreenshotHintPanelLayout::Layout m_layout;
    double m_alpha = 0;
    double m_fadeTarget = 0;
    bool m_fading = false;
    QVariantAnimation* m_fade = nullptr;
    std::function<void()> m_fadeDone;
};

}  // namespace NebrikShared
