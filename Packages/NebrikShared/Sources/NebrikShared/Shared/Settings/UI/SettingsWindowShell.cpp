#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"

#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/TextInputEditingCommands.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace NebrikShared {

namespace M = SettingsWindowMetrics;

SettingsWindowPanel::SettingsWindowPanel(const QSize& contentSize, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsWindow"));
    m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::settings);
    // Unlike a sticker, the panel takes the keyboard: it holds text fields.
    m_floating->setAcceptsKeyFocus(true);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setMinimumSize(int(M::width), int(M::minHeight));
    setMaximumSize(int(M::maxSide), int(M::maxSide));
    resize(contentSize);
    setWindowTitle(QStringLiteral("Settings"));
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    // The editing shortcuts of this window's text fields, before the fields
    // handle them themselves.
    qApp->installEventFilter(this);
}

SettingsWindowPanel::~SettingsWindowPanel() = default;

void SettingsWindowPanel::keyPressEvent(QKeyEvent* event)
{
    const bool period = event->key() == Qt::Key_Period && (event->modifiers() & Qt::ControlModifier);
    if (event->key() == Qt::Key_Escape || period) {
        if (onCancel)
            onCancel();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindowPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const PanelTheme theme = panelTheme(this);
    painter.fillRect(rect(), theme.background());
    painter.setPen(semanticColors(this).primary(0.12));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

Qt::Edges SettingsWindowPanel::edgesAt(const QPoint& position) const
{
    Qt::Edges edges;
    if (position.x() < resizeBand)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - resizeBand)
        edges |= Qt::RightEdge;
    if (position.y() < resizeBand)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - resizeBand)
        edges |= Qt::BottomEdge;
    return edges;
}

bool SettingsWindowPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        watched == QApplication::focusWidget()) {
        if (TextInputEditingCommands::performIfNeeded(*static_cast<QKeyEvent*>(event), true))
            return true;
        return false;
    }
    if (watched != windowHandle())
        return false;
    // A frameless window is resized by pressing along its edges.
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = edgesAt(mouse->position().toPoint());
        if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
            const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
            if (horizontal && vertical) {
                const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
                windowHandle()->setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
            } else if (horizontal || vertical) {
                windowHandle()->setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            } else {
                windowHandle()->unsetCursor();
            }
        }
        if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && edges)
            return windowHandle()->startSystemResize(edges);
    }
    return false;
}

SettingsWindowDragArea::SettingsWindowDragArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsDragArea"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void SettingsWindowDragArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

SettingsWindowShell::SettingsWindowShell(std::function<void()> onUserClose, Platform::ScreenList& screens,
                                         Platform::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_onUserClose(std::move(onUserClose))
    , m_screens(screens)
    , m_frames(defaults, M::autosaveName(), M::savedFrameBounds())
{}

SettingsWindowShell::~SettingsWindowShell()
{
    delete m_panel.data();
}

QRectF SettingsWindowShell::frame() const
{
    if (!m_panel)
        return {};
    return Platform::ScreenGeometry::fromQt(QRectF(m_panel->geometry()));
}

void SettingsWindowShell::place(const QRectF& frame)
{
    m_placing = true;
    m_panel->setGeometry(Platform::ScreenGeometry::toQt(frame).toAlignedRect());
    m_placing = false;
    saveFrame();
}

void SettingsWindowShell::saveFrame()
{
    if (m_panel && !m_placing)
        m_frames.save(frame());
}

void SettingsWindowShell::show(const std::optional<Platform::ScreenInfo>& screen, const std::function<QWidget*()>& root,
                               quint32 userTime)
{
    const QList<Platform::ScreenInfo> screens = m_screens.screens();
    if (!m_panel) {
        m_panel = new SettingsWindowPanel(QSize(int(M::width), int(M::height)));
        m_panel->onCancel = [this] {
            if (m_onUserClose)
                m_onUserClose();
        };
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        if (QWidget* content = root ? root() : nullptr)
            layout->addWidget(content);
        place(SettingsWindowPlacement::initialFrame(m_frames.load(), screen, screens));
        // From here on every move and resize is saved.
        m_panel->installEventFilter(this);
    } else if (!SettingsWindowPlacement::isOnSomeScreen(frame(), screens)) {
        if (const std::optional<QRectF> centred = SettingsWindowPlacement::centred(frame(), screen, screens))
            place(*centred);
    }
    m_panel->floatingWindow()->show(true, userTime);
    m_panel->floatingWindow()->raise();
}

bool SettingsWindowShell::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
        return false;
    // Not `watched == m_panel`: that casts to the panel's class, which a panel
    // being destroyed no longer is. qobject_cast asks the object itself.
    if (auto* panel = qobject_cast<SettingsWindowPanel*>(watched); panel && panel == m_panel)
        saveFrame();
    return false;
}

void SettingsWindowShell::hide()
{
    if (m_panel)
        m_panel->floatingWindow()->hide();
}

}  // namespace NebrikShared
