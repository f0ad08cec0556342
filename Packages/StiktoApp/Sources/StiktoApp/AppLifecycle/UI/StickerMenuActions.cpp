#include "StiktoApp/AppLifecycle/UI/StickerMenuActions.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "StiktoApp/Groups/UI/GroupNameDialog.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace StiktoApp {

using NebrikShared::L;

namespace {

QIcon dotIcon(const QColor& color)
{
    QPixmap pixmap(QSize(12, 12) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    return QIcon(pixmap);
}

QString menuText(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

QList<QAction*> makeStickerMenuActions(const QList<StickerMenuItem>& items)
{
    QList<QAction*> actions;
    for (const StickerMenuItem& item : items) {
        auto* action = new QAction(menuText(item.title));
        if (item.isSeparator)
            action->setSeparator(true);
        if (item.isChecked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (item.dot)
            action->setIcon(dotIcon(*item.dot));
        if (item.action)
            QObject::connect(action, &QAction::triggered, action, [run = item.action] { run(); });
        if (!item.submenu.isEmpty()) {
            auto* menu = new QMenu;
            menu->addActions(makeStickerMenuActions(item.submenu));
            for (QAction* child : menu->actions())
                child->setParent(menu);
            action->setMenu(menu);
            QObject::connect(action, &QObject::destroyed, menu, &QObject::deleteLater);
        }
        actions.append(action);
    }
    return actions;
}

std::optional<QString> askNewGroupName(const QString& defaultName, QWidget* parent)
{
    GroupNameDialog dialog(L("stikto.groups.new"), defaultName, L("stikto.groups.create"), parent);
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

}  // namespace StiktoApp
