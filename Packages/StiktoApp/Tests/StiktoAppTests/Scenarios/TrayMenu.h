#pragma once
// The program's tray icon on trayer's panel and its popup menus, as other
// programs see them on the test desktop (xdotool, xwininfo).
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <optional>

namespace TrayMenu {

// The program's mapped override-redirect windows (popup menus, tooltips).
inline QList<StickerScenarios::WindowInfo> popups()
{
    QList<StickerScenarios::WindowInfo> found;
    const auto result =
        TestSupport::run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--classname", "^stikto$"});
    for (const QByteArray& line : result.out.split('\n')) {
        bool ok = false;
        const quint32 id = line.trimmed().toUInt(&ok);
        if (!ok)
            continue;
        const StickerScenarios::WindowInfo info = StickerScenarios::windowInfo(id);
        if (info.viewable && info.overrideRedirect && info.geometry.width() > 60 && info.geometry.height() > 40)
            found.append(info);
    }
    return found;
}

inline std::optional<StickerScenarios::WindowInfo> waitForPopup(int timeoutMs)
{
    std::optional<StickerScenarios::WindowInfo> popup;
    TestSupport::waitUntil(
        [&] {
            const auto shown = popups();
            if (!shown.isEmpty())
                popup = shown.first();
            return popup.has_value();
        },
        timeoutMs);
    return popup;
}

// The tray icon's window on trayer's panel.
inline std::optional<QRect> trayIcon(int timeoutMs)
{
    std::optional<QRect> icon;
    TestSupport::waitUntil(
        [&] {
            const QString text =
                QString::fromUtf8(TestSupport::run(QStringLiteral("xdotool"),
                                                   {"search", "--classname", "^stikto$", "getwindowgeometry", "%@"})
                                      .out);
            static const QRegularExpression position(
                QStringLiteral("Position: (\\d+),(\\d+).*\\n\\s*Geometry: (\\d+)x(\\d+)"));
            for (auto it = position.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                const QRect r(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                              m.captured(4).toInt());
                if (r.width() >= 16 && r.width() <= 32 && r.height() == r.width())
                    icon = r;
            }
            return icon.has_value();
        },
        timeoutMs);
    return icon;
}

}  // namespace TrayMenu
