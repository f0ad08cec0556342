#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"

#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowPanel.h"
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

SettingsWindowShell::SettingsWindowShell(std::function<void()> onUserClose, Platform::ScreenList& screens,
                                         Platform::Pasteboard& pasteboard, Platform::WindowStack& stack,
                                         Platform::UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_onUserClose(std::move(onUserClose))
    , m_screens(screens)
    , m_pasteboard(pasteboard)
    , m_stack(stack)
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
    // Rounded, not widened: a frame between two pixels keeps its size.
    m_panel->setGeometry(Platform::ScreenGeometry::toQt(frame).toRect());
    m_placing = false;
    saveFrame();
}

void SettingsWindowShell::saveFrame()
{
    if (m_panel && !m_placing)
        m_frames.save(frame());
}

QMargins SettingsWindowShell::decoration() const
{
    if (!m_panel)
        return {};
    return m_panel->floatingWindow()->frameExtents().value_or(QMargins());
}

void SettingsWindowShell::decorationChanged()
{
    if (!m_panel || !m_withoutDecoration || decoration().isNull())
        return;
    const FirstPlacement first = *m_withoutDecoration;
    m_withoutDecoration.reset();
    const QRectF again =
        SettingsWindowPlacement::initialFrame(first.saved, first.screen, m_screens.screens(), decoration());
    if (again != frame())
        place(again);
}

void SettingsWindowShell::show(const std::optional<Platform::ScreenInfo>& screen, const std::function<QWidget*()>& root,
                               quint32 userTime)
{
    const QList<Platform::ScreenInfo> screens = m_screens.screens();
    if (!m_panel) {
        m_panel = new SettingsWindowPanel(QSize(int(M::width), int(M::height)), m_pasteboard, m_stack);
        m_panel->onCancel = [this] {
            if (m_onUserClose)
                m_onUserClose();
        };
        auto* layout = new QVBoxLayout(m_panel);
        layout->setContentsMargins(0, 0, 0, 0);
        if (QWidget* content = root ? root() : nullptr)
            layout->addWidget(content);
        Platform::FloatingWindow* floating = m_panel->floatingWindow();
        connect(floating, &Platform::FloatingWindow::frameExtentsChanged, this,
                &SettingsWindowShell::decorationChanged);
        floating->requestFrameExtents();
        const std::optional<QRectF> saved = m_frames.load();
        if (decoration().isNull())
            m_withoutDecoration = FirstPlacement{saved, screen};
        place(SettingsWindowPlacement::initialFrame(saved, screen, screens, decoration()));
        // From here on every move and resize is saved.
        m_panel->installEventFilter(this);
    } else if (!SettingsWindowPlacement::isOnSomeScreen(frame(), screens, decoration())) {
        if (const std::optional<QRectF> centred =
                SettingsWindowPlacement::centred(frame(), screen, screens, decoration()))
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
