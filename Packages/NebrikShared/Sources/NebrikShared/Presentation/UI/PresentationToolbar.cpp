#include "NebrikShared/Presentation/UI/PresentationToolbar.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Presentation/PresentationLayout.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"
#include "NebrikShared/Presentation/UI/PresentationToolbarBar.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/X11/X11Compositor.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace NebrikShared {

namespace Layout = PresentationLayout;
using Platform::ScreenInfo;

namespace {

constexpr double cornerRadius = 12;
constexpr double gripX = 12;
constexpr int dockAnimationMs = 200;

double maxY(const QRectF& r)
{
    return r.y() + r.height();
}

// The rounded container: the panel's window. A secondary press anywhere on
// it, its own or a control's, is reported with its screen point.
class ToolbarContainer final : public QWidget {
public:
    explicit ToolbarContainer(Platform::WindowStack& stack)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowTitle(QStringLiteral("presentation toolbar"));
        floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::capture,
                                          Platform::WindowLevel::presentationChrome, stack);
        QPalette dark = palette();
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Text, Qt::white);
        setPalette(dark);
        layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
        layout->setSpacing(4);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    }
    void watchPresses()
    {
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(this);
    }

    std::function<void(QPointF)> onRightClick;
    Platform::FloatingWindow* floating = nullptr;
    QBoxLayout* layout = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && rightPress(static_cast<QMouseEvent*>(event)))
            return true;
        return QWidget::eventFilter(watched, event);
    }
    void mousePressEvent(QMouseEvent* event) override { rightPress(event); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(rounded, QColor(30, 30, 32, Platform::X11Compositor::isRunning() ? 225 : 255));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!Platform::X11Compositor::isRunning()) {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
            setMask(QRegion(rounded.toFillPolygon().toPolygon()));
        }
    }

private:
    bool rightPress(QMouseEvent* event)
    {
        if (event->button() != Qt::RightButton || !onRightClick)
            return false;
        onRightClick(Platform::ScreenGeometry::fromQt(event->globalPosition()));
        return true;
    }
};

ToolbarContainer* containerOf(const QPointer<QWidget>& panel)
{
    return static_cast<ToolbarContainer*>(panel.data());
}

}  // namespace

PresentationToolbarGrip::PresentationToolbarGrip(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::OpenHandCursor);
}

void PresentationToolbarGrip::setVertical(bool vertical)
{
    m_vertical = vertical;
    update();
}

QList<QRectF> PresentationToolbarGrip::dots() const
{
    const int rows = m_vertical ? 2 : 4;
    const int columns = m_vertical ? 4 : 2;
    const QPointF middle = QRectF(rect()).center();
    QList<QRectF> result;
    // Row 0 is the top one (y down here).
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            result.append(QRectF(middle.x() - (columns - 1) * 5 / 2.0 + 5 * j - 1.25,
                                 middle.y() - (rows - 1) * 5 / 2.0 + 5 * i - 1.25, 2.5, 2.5));
    return result;
}

void PresentationToolbarGrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlphaF(0.65f * 0.6f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (const QRectF& dot : dots())
        painter.drawEllipse(dot);
}

void PresentationToolbarGrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_last = event->globalPosition();
    else
        event->ignore();
}

void PresentationToolbarGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_last)
        return;
    const QPointF delta = event->globalPosition() - *m_last;
    m_last = event->globalPosition();
    if (onDrag && !delta.isNull())
        onDrag(QSizeF(delta.x(), -delta.y()));
}

void PresentationToolbarGrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_last || event->button() != Qt::LeftButton)
        return;
    m_last.reset();
    if (onDragEnded)
        onDragEnded();
}

PresentationToolbar::PresentationToolbar(Platform::ScreenList& screens, Platform::UserDefaults& defaults,
                                         AnnotationTooltip& tooltip, Platform::WindowStack& stack, DisplayID displayID)
    : m_screens(screens), m_defaults(defaults), m_tooltip(tooltip), m_stack(stack), m_displayID(std::move(displayID))
{}

PresentationToolbar::~PresentationToolbar()
{
    close();
}

PresentationToolbarGrip* PresentationToolbar::grip() const
{
    return m_grip.data();
}

PresentationToolbarBar* PresentationToolbar::bar() const
{
    return m_bar.data();
}

void PresentationToolbar::show(PresentationToolbarModel& model, PresentationToolbarPorts actions,
                               const ScreenInfo& screen, std::optional<PresentationToolbarDocking> dock)
{
    if (m_panel)
        return;
    m_model = &model;
    auto* container = new ToolbarContainer(m_stack);
    m_panel = container;
    container->onRightClick = [this](QPointF point) {
        if (onRightClick)
            onRightClick(point);
    };
    auto* grip = new PresentationToolbarGrip(container);
    auto* bar = new PresentationToolbarBar(model, std::move(actions), m_tooltip, container);
    m_grip = grip;
    m_bar = bar;
    container->layout->addWidget(grip);
    container->layout->addWidget(bar);
    container->watchPresses();
    m_animation = new QVariantAnimation(container);
    m_animation->setDuration(dockAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, container,
                     [container](const QVariant& value) { container->setGeometry(value.toRect()); });

    if (dock) {
        m_dock = dock->edge;
        m_dockAlong = dock->along;
        m_dockScreenID = m_displayID(screen);
    } else {
        m_dock.reset();
        m_dockAlong = 0.5;
        m_dockScreenID.reset();
    }
    m_barSize = {};
    applyOrientation(m_dock && isVertical(*m_dock));
    QRectF frame;
    if (m_dock) {
        frame = Layout::dockedFrame(*m_dock, m_barSize, m_dockAlong, screen.visibleFrame);
    } else if (const std::optional<QPointF> relative = PresentationPreferences::toolbarRelativeOrigin(m_defaults)) {
        frame = QRectF(Layout::toolbarOrigin(*relative, m_barSize, screen.visibleFrame), m_barSize);
    } else {
        frame = QRectF(Layout::defaultToolbarOrigin(m_barSize, screen.visibleFrame), m_barSize);
    }
    setFrame(frame, false);
    grip->onDrag = [self = QPointer<PresentationToolbar>(this)](QSizeF delta) {
        if (self)
            self->dragged(delta);
    };
    grip->onDragEnded = [self = QPointer<PresentationToolbar>(this)] {
        if (self)
            self->dragEnded();
    };
    container->floating->show();
}

void PresentationToolbar::close()
{
    m_tooltip.cancel();
    if (m_panel) {
        containerOf(m_panel)->floating->hide();
        delete m_panel.data();
    }
    m_animation = nullptr;
    m_model = nullptr;
}

QRectF PresentationToolbar::frame() const
{
    // Kept in points as set: the window's own geometry is rounded to pixels.
    return m_panel ? m_target : QRectF();
}

void PresentationToolbar::setFrame(const QRectF& frame, bool animated)
{
    if (!m_panel)
        return;
    m_target = frame;
    const QRect qt = Platform::ScreenGeometry::toQt(frame).toRect();
    m_animation->stop();
    if (animated && m_panel->isVisible()) {
        m_animation->setStartValue(m_panel->geometry());
        m_animation->setEndValue(qt);
        m_animation->start();
    } else {
        m_panel->setGeometry(qt);
    }
}

void PresentationToolbar::applyOrientation(bool vertical)
{
    if (!m_model || !m_panel)
        return;
    if (m_model->isVertical() == vertical && !m_barSize.isEmpty())
        return;
    m_model->setVertical(vertical);
    auto* container = containerOf(m_panel);
    PresentationToolbarGrip* g = grip();
    g->setVertical(vertical);
    container->layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (vertical) {
        container->layout->setContentsMargins(6, 4, 6, 8);
        g->setFixedSize(QWIDGETSIZE_MAX, 16);
        g->setMinimumWidth(0);
    } else {
        container->layout->setContentsMargins(4, 6, 8, 6);
        g->setFixedSize(16, QWIDGETSIZE_MAX);
        g->setMinimumHeight(0);
    }
    container->layout->invalidate();
    container->layout->activate();
    m_barSize = QSizeF(container->sizeHint());
    if (!vertical)
        m_horizontalWidth = m_barSize.width();
}

QList<ScreenInfo> PresentationToolbar::screensAllowed() const
{
    return allowedScreens ? allowedScreens() : m_screens.screens();
}

void PresentationToolbar::dragged(QSizeF delta)
{
    if (!m_panel)
        return;
    const QPointF pointer = m_screens.pointerLocation();
    if (!m_isDragging) {
        m_isDragging = true;
        if ((!m_dock && m_model && !m_model->isVertical()) || !m_model)
            m_dragStartPointer = pointer;
        else
            m_dragStartPointer.reset();
    }
    const QList<ScreenInfo> allowed = screensAllowed();
    const auto screen = std::find_if(allowed.begin(), allowed.end(),
                                     [&](const ScreenInfo& s) { return Platform::pointerInRect(pointer, s.frame); });
    if (screen == allowed.end())
        return;
    QRectF moved = frame();
    moved.translate(delta.width(), delta.height());
    setFrame(moved, false);
    if (!m_model)
        return;
    const bool vertical = m_model->isVertical();
    const std::optional<PresentationToolbarDock> edge =
        Layout::dockEdge(pointer, m_dragStartPointer, screen->visibleFrame,
                         vertical ? Layout::verticalDockThreshold : Layout::dockThreshold,
                         Layout::HorizontalBar{m_horizontalWidth, gripX});
    const bool wanted = edge && isVertical(*edge);
    if (wanted == vertical)
        return;
    applyOrientation(wanted);
    const QPointF origin = wanted ? pointer - QPointF(m_barSize.width() * 0.5, m_barSize.height() - gripX)
                                  : pointer - QPointF(gripX, m_barSize.height() * 0.5);
    setFrame(QRectF(origin, m_barSize), false);
}

void PresentationToolbar::dragEnded()
{
    if (!m_panel)
        return;
    m_isDragging = false;
    const QPointF pointer = m_screens.pointerLocation();
    const QList<ScreenInfo> allowed = screensAllowed();
    const QRectF current = frame();
    std::optional<ScreenInfo> screen;
    for (const ScreenInfo& s : allowed)
        if (!screen && Platform::pointerInRect(pointer, s.frame))
            screen = s;
    for (const ScreenInfo& s : allowed)
        if (!screen && Platform::rectContains(s.frame, current.center()))
            screen = s;
    if (!screen)
        screen = hostScreen();
    if (!screen)
        return;
    const std::optional<QPointF> start = std::exchange(m_dragStartPointer, std::nullopt);
    const bool vertical = m_model && m_model->isVertical();
    const std::optional<PresentationToolbarDock> edge =
        Layout::dockEdge(pointer, start, screen->visibleFrame,
                         vertical ? Layout::verticalDockThreshold : Layout::dockThreshold,
                         Layout::HorizontalBar{m_horizontalWidth, gripX});
    if (edge) {
        dockTo(*edge, Layout::dockAlong(current, *edge, screen->visibleFrame), *screen);
        return;
    }
    const bool wasDocked = m_dock.has_value();
    undock();
    const QRectF now = frame();
    setFrame(QRectF(Layout::clampedToolbarOrigin(now.topLeft(), now.size(), screen->visibleFrame), now.size()), false);
    if (wasDocked && onDockChanged)
        onDockChanged(std::nullopt);
    if (onMoved)
        onMoved(frame().topLeft());
}

void PresentationToolbar::dockTo(PresentationToolbarDock edge, double along, const ScreenInfo& screen)
{
    if (!m_panel)
        return;
    m_dock = edge;
    m_dockAlong = along;
    m_dockScreenID = m_displayID(screen);
    applyOrientation(isVertical(edge));
    setFrame(dockedFrame(screen), !m_isDragging);
    if (onDockChanged)
        onDockChanged(PresentationToolbarDocking{edge, along});
}

void PresentationToolbar::undock()
{
    if (!m_dock)
        return;
    m_dock.reset();
    m_dockScreenID.reset();
    const QRectF old = frame();
    applyOrientation(false);
    // The top-left corner stays where it was.
    setFrame(QRectF(QPointF(old.x(), maxY(old) - m_barSize.height()), m_barSize), false);
}

QRectF PresentationToolbar::dockedFrame(const std::optional<ScreenInfo>& screen) const
{
    if (!m_dock)
        return frame();
    const QRectF area = screen ? screen->visibleFrame : frame();
    return Layout::dockedFrame(*m_dock, m_barSize, m_dockAlong, area);
}

std::optional<ScreenInfo> PresentationToolbar::dockScreen() const
{
    if (!m_dockScreenID)
        return std::nullopt;
    for (const ScreenInfo& s : m_screens.screens())
        if (m_displayID(s) == *m_dockScreenID)
            return s;
    return std::nullopt;
}

std::optional<ScreenInfo> PresentationToolbar::hostScreen() const
{
    if (const std::optional<ScreenInfo> docked = dockScreen())
        return docked;
    if (!m_panel)
        return std::nullopt;
    const QRectF f = frame();
    const QList<ScreenInfo> all = m_screens.screens();
    for (const ScreenInfo& s : all)
        if (Platform::rectContains(s.frame, f.center()))
            return s;
    for (const ScreenInfo& s : all)
        if (s.frame.intersects(f))
            return s;
    for (const ScreenInfo& s : all)
        if (s.visibleFrame.adjusted(-f.width(), -f.height(), f.width(), f.height()).intersects(f))
            return s;
    return std::nullopt;
}

void PresentationToolbar::move(const ScreenInfo& screen)
{
    if (!m_panel)
        return;
    if (!m_dock) {
        const QSizeF size = frame().size();
        const std::optional<QPointF> relative = PresentationPreferences::toolbarRelativeOrigin(m_defaults);
        const QPointF origin = relative ? Layout::toolbarOrigin(*relative, size, screen.visibleFrame)
                                        : Layout::defaultToolbarOrigin(size, screen.visibleFrame);
        setFrame(QRectF(origin, size), false);
        return;
    }
    m_dockScreenID = m_displayID(screen);
    setFrame(dockedFrame(screen), false);
}

void PresentationToolbar::resetPosition()
{
    if (!m_panel)
        return;
    std::optional<ScreenInfo> screen = hostScreen();
    if (!screen)
        screen = m_screens.mainScreen();
    if (!screen)
        return;
    const bool wasDocked = m_dock.has_value();
    undock();
    const QSizeF size = frame().size();
    const QRectF v = screen->visibleFrame;
    setFrame(QRectF(QPointF(v.center().x() - size.width() / 2, maxY(v) - size.height() - 12), size), false);
    if (wasDocked && onDockChanged)
        onDockChanged(std::nullopt);
    if (onMoved)
        onMoved(frame().topLeft());
}

}  // namespace NebrikShared
