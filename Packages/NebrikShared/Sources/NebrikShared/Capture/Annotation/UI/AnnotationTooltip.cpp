#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"

#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace NebrikShared {

namespace Geometry = AnnotationTooltipGeometry;

class AnnotationTooltipBubble final : public QWidget {
public:
    explicit AnnotationTooltipBubble(Platform::WindowStack& stack)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::overlay,
                                            Platform::WindowLevel::overlay, stack);
    }

    static QFont labelFont()
    {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(Geometry::fontPointSize);
        return font;
    }

    static QSizeF bubbleSize(const QString& text)
    {
        const QSizeF label = QFontMetricsF(labelFont()).size(Qt::TextSingleLine, text);
        return {std::ceil(label.width()) + Geometry::horizontalPadding,
                std::ceil(label.height()) + Geometry::verticalPadding};
    }

    void present(const QString& text, const QRect& qtFrame)
    {
        m_text = text;
        // Other programs find the bubble by its text (override-redirect windows
        // have no title bar; the name is for xprop and xdotool).
        setWindowTitle(text);
        setGeometry(qtFrame);
        update();
        m_floating->show();
    }
    void dismiss() { m_floating->hide(); }
    const QString& text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(rect()), Geometry::cornerRadius, Geometry::cornerRadius);
        painter.fillPath(bubble, QColor::fromRgbF(0.12f, 0.12f, 0.12f, 0.94f));
        painter.setFont(labelFont());
        painter.setPen(Qt::white);
        painter.drawText(QRectF(rect()).adjusted(Geometry::horizontalPadding / 2, Geometry::verticalPadding / 2,
                                                 -Geometry::horizontalPadding / 2, -Geometry::verticalPadding / 2),
                         Qt::AlignCenter, m_text);
    }

private:
    Platform::FloatingWindow* m_floating = nullptr;
    QString m_text;
};

AnnotationTooltip::AnnotationTooltip(Platform::ScreenList& screens, Platform::WindowStack& stack)
    : m_screens(screens), m_stack(stack)
{}

AnnotationTooltip::~AnnotationTooltip()
{
    delete m_bubble.data();
}

void AnnotationTooltip::show(const QString& text, const std::optional<QRectF>& anchor, Placement placement)
{
    cancel();
    const QSizeF size = AnnotationTooltipBubble::bubbleSize(text);
    const QPointF pointer = m_screens.pointerLocation();
    std::optional<QRectF> screenFrame;
    if (const std::optional<Platform::ScreenInfo> screen = m_screens.screenContaining(pointer))
        screenFrame = screen->frame;
    const QPointF origin = Geometry::origin(size, anchor, placement, pointer, screenFrame);
    m_frame = QRectF(origin, size);
    if (!m_bubble)
        m_bubble = new AnnotationTooltipBubble(m_stack);
    m_bubble->present(text, Platform::ScreenGeometry::toQt(m_frame).toRect());
}

void AnnotationTooltip::cancel()
{
    if (m_bubble && m_bubble->isVisible())
        m_bubble->dismiss();
    m_frame = {};
}

bool AnnotationTooltip::isShown() const
{
    return m_bubble && m_bubble->isVisible();
}

QString AnnotationTooltip::text() const
{
    return isShown() ? m_bubble->text() : QString();
}

QRectF AnnotationTooltip::frame() const
{
    return m_frame;
}

QWidget* AnnotationTooltip::window() const
{
    return m_bubble;
}

}  // namespace NebrikShared
