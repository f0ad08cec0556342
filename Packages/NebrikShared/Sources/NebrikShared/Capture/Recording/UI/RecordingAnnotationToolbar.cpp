#include "NebrikShared/Capture/Recording/UI/RecordingAnnotationToolbar.h"

#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Recording/RecordingAnnotationToolbarLayout.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

using NebrikAnnotation::RGBAColor;
namespace Layout = RecordingAnnotationToolbarLayout;

// One colour of the palette: a 14-point disc, ringed in the accent colour
// while it is the current colour; the hit area is 4 points larger each side.
class RecordingToolbarSwatch final : public QWidget {
public:
    RecordingToolbarSwatch(const RGBAColor& color, LiveAnnotationToolbarModel& model, QWidget* parent)
        : QWidget(parent), m_color(color), m_model(model)
    {
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> action;
    bool isSelected() const { return m_model.color() == m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(4, 4, 14, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgbF(float(m_color.red), float(m_color.green), float(m_color.blue), float(m_color.alpha)));
        painter.drawEllipse(disc);
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.35f);
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(disc);
        if (isSelected()) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawEllipse(disc.adjusted(-3, -3, 3, 3));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && action)
            action();
    }

private:
    RGBAColor m_color;
    LiveAnnotationToolbarModel& m_model;
};

namespace {

// The bar's window: a dark rounded panel that takes clicks, never the focus.
class ToolbarPanel final : public QWidget {
public:
    explicit ToolbarPanel(Platform::WindowStack& stack)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("drawing toolbar"));
        setObjectName(QStringLiteral("drawing toolbar"));
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture, Platform::WindowLevel::recordingChrome,
                               stack);
        QPalette dark = palette();
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        setPalette(dark);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(36, 36, 38, Platform::X11Compositor::isRunning() ? 230 : 255));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!Platform::X11Compositor::isRunning()) {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(rect()), 10, 10);
            setMask(QRegion(rounded.toFillPolygon().toPolygon()));
        }
    }
};

// Runs `onDouble` on a double click of the watched button; the click itself
// still goes on to the button.
class DoubleClickWatch final : public QObject {
public:
    DoubleClickWatch(QObject* parent, std::function<void()> onDouble) : QObject(parent), m_onDouble(std::move(onDouble))
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_onDouble)
            m_onDouble();
        return false;
    }

private:
    std::function<void()> m_onDouble;
};

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedSize(1, 16);
    return line;
}

}  // namespace

RecordingAnnotationToolbar::RecordingAnnotationToolbar(AnnotationTooltip& tooltip, Platform::ScreenList& screens,
                                                       Platform::WindowStack& stack)
    : m_tooltip(tooltip), m_screens(screens), m_stack(stack)
{}

RecordingAnnotationToolbar::~RecordingAnnotationToolbar()
{
    close();
}

void RecordingAnnotationToolbar::show(LiveAnnotationToolbarModel& model, const QRectF& near, Actions actions)
{
    if (m_panel)
        return;
    auto* panel = new ToolbarPanel(m_stack);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    const auto button = [&](const QString& name) {
        auto* made = new BarButton(m_tooltip, panel);
        made->setSide(26);
        made->setObjectName(name);
        row->addWidget(made, 0, Qt::AlignVCenter);
        return made;
    };
    QList<std::pair<LiveAnnotationTool, BarButton*>> tools;
    for (const LiveAnnotationTool tool : LiveAnnotationTools::recordingTools()) {
        BarButton* made = button(QStringLiteral("tool.") + Platform::toRaw(tool));
        made->setSymbol(LiveAnnotationTools::symbol(tool));
        made->setCaption(Layout::toolCaption(tool));
        made->action = [select = actions.selectTool, tool] {
            if (select)
                select(tool);
        };
        if (tool == LiveAnnotationTool::eraser)
            made->installEventFilter(new DoubleClickWatch(made, actions.clear));
        tools.append({tool, made});
    }
    row->addWidget(divider(panel), 0, Qt::AlignVCenter);
    QList<RecordingToolbarSwatch*> swatches;
    const QList<RGBAColor>& palette = LiveAnnotationToolbarModel::palette();
    for (qsizetype i = 0; i < palette.size(); ++i) {
        auto* swatch = new RecordingToolbarSwatch(palette[i], model, panel);
        swatch->setObjectName(QStringLiteral("color.%1").arg(i));
        swatch->action = [select = actions.selectColor, color = palette[i]] {
            if (select)
                select(color);
        };
        row->addWidget(swatch, 0, Qt::AlignVCenter);
        swatches.append(swatch);
    }
    row->addWidget(divider(panel), 0, Qt::AlignVCenter);
    BarButton* undo = button(QStringLiteral("undo"));
    undo->setSymbol(QStringLiteral("arrow.uturn.backward"));
    undo->setCaption(Layout::undoCaption());
    undo->action = actions.undo;
    row->addWidget(divider(panel), 0, Qt::AlignVCenter);
    BarButton* backdrop = button(QStringLiteral("backdrop"));
    backdrop->setCaption(Layout::backdropCaption());
    backdrop->action = actions.cycleBackdrop;

    const auto refresh = [&model, tools, swatches, backdrop] {
        for (const auto& [tool, made] : tools)
            made->setActive(model.tool() == tool);
        for (RecordingToolbarSwatch* swatch : swatches)
            swatch->update();
        backdrop->setSymbol(LiveAnnotationBackdrops::symbol(model.backdrop()));
        backdrop->setActive(model.backdrop() != LiveAnnotationBackdrop::none);
    };
    for (auto signal : {&LiveAnnotationToolbarModel::toolChanged, &LiveAnnotationToolbarModel::colorChanged,
                        &LiveAnnotationToolbarModel::backdropChanged})
        QObject::connect(&model, signal, panel, refresh);
    refresh();
    panel->adjustSize();
    panel->setFixedSize(panel->sizeHint());
    m_panel = panel;
    reposition(near);
    panel->show();
}

void RecordingAnnotationToolbar::close()
{
    if (!m_panel)
        return;
    QWidget* panel = m_panel;
    m_panel = nullptr;
    panel->hide();
    panel->deleteLater();
}

void RecordingAnnotationToolbar::setVisible(bool visible)
{
    if (!m_panel)
        return;
    if (visible) {
        m_panel->show();
        m_panel->raise();
    } else {
        m_panel->hide();
    }
}

void RecordingAnnotationToolbar::reposition(const QRectF& near)
{
    if (!m_panel)
        return;
    const QSizeF size(m_panel->size());
    const QPointF origin = Layout::placement(size, near, m_screens.screens());
    m_panel->move(Platform::ScreenGeometry::toQt(QRectF(origin, size)).topLeft().toPoint());
}

}  // namespace NebrikShared
