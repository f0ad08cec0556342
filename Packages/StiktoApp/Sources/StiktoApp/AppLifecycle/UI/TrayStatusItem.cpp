#include "StiktoApp/AppLifecycle/UI/TrayStatusItem.h"

#include "StiktoApp/Branding/StiktoMark.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <utility>

namespace StiktoApp {

namespace {

// Runs its callbacks once the watched widget paints for the first time.
class FirstPaint final : public QObject {
public:
    explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }
    QList<std::function<void()>> waiting;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            painted = true;
            for (const std::function<void()>& shown : std::exchange(waiting, {}))
                shown();
        }
        return false;
    }
};

}  // namespace

TrayStatusItem::TrayStatusItem() : m_menu(std::make_unique<QMenu>()), m_icon(std::make_unique<QSystemTrayIcon>())
{
    m_icon->setIcon(StiktoMark::trayIcon());
    m_icon->setToolTip(StiktoMark::accessibilityDescription());
    m_icon->setContextMenu(m_menu.get());
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_menu.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger && !m_menu->isVisible())
                             m_menu->popup(QCursor::pos());
                     });
    // The owner sets its callbacks after construction: ask for them per drag.
    m_dropTarget.canAccept = [this](const QStringList& mimeTypes) { return !canAccept || canAccept(mimeTypes); };
    m_dropTarget.onDragEntered = [this] {
        if (onDragEntered)
            onDragEntered();
    };
    m_dropTarget.onDrop = [this](const QMimeData& data) { return onDrop && onDrop(data); };
}

TrayStatusItem::~TrayStatusItem()
{
    m_icon->hide();
}

bool TrayStatusItem::isTrayAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayStatusItem::setVisible(bool visible)
{
    m_icon->setVisible(visible);
    // Qt makes the icon's own window when it is shown in an XEmbed tray.
    if (visible)
        m_dropTarget.attach();
}

bool TrayStatusItem::isVisible() const
{
    return m_icon->isVisible();
}

void TrayStatusItem::whenShown(std::function<void()> shown)
{
    // A tray that draws the icon itself (StatusNotifierItem) says nothing of
    // when it does; no icon window, nothing to wait for.
    QWidget* icon = m_dropTarget.iconWindow();
    if (!icon || !m_icon->isVisible()) {
        shown();
        return;
    }
    if (!m_firstPaint)
        m_firstPaint = std::make_unique<FirstPaint>(*icon);
    auto* firstPaint = static_cast<FirstPaint*>(m_firstPaint.get());
    if (firstPaint->painted)
        shown();
    else
        firstPaint->waiting.append(std::move(shown));
}

void TrayStatusItem::setMenu(const QList<StatusMenuItem>& items)
{
    m_menu->clear();
    for (const StatusMenuItem& item : items) {
        if (item.isSeparator()) {
            m_menu->addSeparator();
            continue;
        }
        // Text after a tab is the menu's shortcut column; the chord itself is
        // grabbed globally, not by the menu.
        QAction* action = m_menu->addAction(item.keyText.isEmpty() ? item.title : item.title + u'\t' + item.keyText);
        action->setEnabled(item.enabled);
        action->setCheckable(item.checkable);
        action->setChecked(item.checked);
        const ApplicationCommand chosen = *item.action;
        QObject::connect(action, &QAction::triggered, m_menu.get(), [this, chosen] {
            if (onAction)
                onAction(chosen);
        });
    }
}

}  // namespace StiktoApp
