#include "NebrikShared/Shared/Settings/UI/SettingsWindowPanel.h"

#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/TextInputEditingCommands.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

namespace NebrikShared {

namespace M = SettingsWindowMetrics;

SettingsWindowPanel::SettingsWindowPanel(const QSize& contentSize, Platform::Pasteboard& pasteboard,
                                         Platform::WindowStack& stack, QWidget* parent)
    : QWidget(parent), m_pasteboard(pasteboard)
{
    setObjectName(QStringLiteral("settingsWindow"));
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::framed, Platform::WindowLevel::settings, stack);
    // Unlike a sticker, the panel takes the keyboard: it holds text fields.
    m_floating->setAcceptsKeyFocus(true);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setMinimumSize(int(M::width), int(M::minHeight));
    setMaximumSize(int(M::maxSide), int(M::maxSide));
    resize(contentSize);
    setWindowTitle(QStringLiteral("Settings"));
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
}

void SettingsWindowPanel::closeEvent(QCloseEvent* event)
{
    // The frame's close button is a cancel, as Escape is; either way the window
    // is only hidden, and kept with its content for the next show.
    if (event->spontaneous() && onCancel)
        onCancel();
    QWidget::closeEvent(event);
}

bool SettingsWindowPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this &&
        watched == QApplication::focusWidget()) {
        if (TextInputEditingCommands::performIfNeeded(*static_cast<QKeyEvent*>(event), true, m_pasteboard))
            return true;
        return false;
    }
    return false;
}

}  // namespace NebrikShared
