#include "NebrikShared/Capture/Recording/UI/RecordingStatusItemStyle.h"

#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace NebrikShared::RecordingStatusItemStyle {

namespace {
// The time shown lives in a property, since the tooltip also carries the
// accessible description in front of it.
constexpr char kTitleProperty[] = "nebrikRecordingTitle";
}  // namespace

QString symbolName(bool paused)
{
    return paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("record.circle.fill");
}

QColor symbolColor(bool paused)
{
    return paused ? kPausedColor : kRunningColor;
}

QIcon image(bool paused)
{
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolImage::paint(painter, symbolName(paused), QRectF(0, 0, side, side), symbolColor(paused));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString title(double elapsed)
{
    return ' ' + RecordingDestination::durationString(elapsed);
}

QString tooltip(const QString& title)
{
    return L("menu.recordStop") + title;
}

void setElapsed(QSystemTrayIcon& tray, double elapsed)
{
    const QString shown = title(elapsed);
    tray.setProperty(kTitleProperty, shown);
    tray.setToolTip(tooltip(shown));
}

void apply(QSystemTrayIcon& tray, bool live, bool paused, const QIcon& idleImage)
{
    if (live) {
        tray.setIcon(image(paused));
        const QString shown = tray.property(kTitleProperty).toString();
        if (shown.isEmpty())
            setElapsed(tray, 0);
        else
            tray.setToolTip(tooltip(shown));
        return;
    }
    tray.setProperty(kTitleProperty, QString());
    tray.setToolTip(QString());
    tray.setIcon(idleImage);
}

}  // namespace NebrikShared::RecordingStatusItemStyle
