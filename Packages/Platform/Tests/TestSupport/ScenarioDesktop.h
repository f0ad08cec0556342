#pragma once
// What the scenarios read of the test desktop, through the same programs a
// person would use: xprop and xwininfo.
#include "TestSupport/TestSupport.h"

#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>

namespace StickerScenarios {

inline QString hex(quint32 id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

inline QString property(const QStringList& args)
{
    return QString::fromUtf8(TestSupport::run(QStringLiteral("xprop"), args).out).trimmed();
}

inline quint32 activeWindow()
{
    static const QRegularExpression id(QStringLiteral("#\\s*(0x[0-9a-fA-F]+)"));
    const auto match = id.match(property({"-root", "_NET_ACTIVE_WINDOW"}));
    return match.hasMatch() ? match.captured(1).toUInt(nullptr, 16) : 0;
}

// The window keys typed now go to (xdotool's view of the input focus).
inline quint32 focusedWindow()
{
    const auto r = TestSupport::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, 20000);
    return r.exitCode == 0 ? QString::fromUtf8(r.out).trimmed().toUInt() : 0;
}

struct WindowInfo {
    quint32 id = 0;
    bool exists = false;
    bool viewable = false;
    bool overrideRedirect = false;
    QString name;
    // X coordinates: top-left origin, y down.
    QRect geometry;
};

inline WindowInfo windowInfo(quint32 window)
{
    const auto result = TestSupport::run(QStringLiteral("xwininfo"), {"-id", hex(window)});
    WindowInfo info;
    info.id = window;
    if (result.exitCode != 0)
        return info;
    info.exists = true;
    const QString text = QString::fromUtf8(result.out);
    info.viewable = text.contains(QLatin1String("IsViewable"));
    info.overrideRedirect = text.contains(QLatin1String("Override Redirect State: yes"));
    const auto number = [&](const char* label) {
        const QRegularExpression line(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(text).captured(1).toInt();
    };
    info.geometry =
        QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
    static const QRegularExpression title(QStringLiteral("xwininfo: Window id: 0x[0-9a-f]+ \"(.*)\""));
    info.name = title.match(text).captured(1);
    return info;
}

// The first window of a process that is mapped and whose title holds
// `marker`, as xdotool finds the process's windows.
inline std::optional<WindowInfo> viewableWindowOf(qint64 pid, const QString& marker, int timeoutMs)
{
    const auto found =
        TestSupport::run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(pid)}, timeoutMs);
    for (const QByteArray& line : found.out.split('\n')) {
        bool ok = false;
        const quint32 id = line.trimmed().toUInt(&ok);
        if (!ok)
            continue;
        const WindowInfo window = windowInfo(id);
        if (window.viewable && window.name.contains(marker))
            return window;
    }
    return std::nullopt;
}

inline void screenshot(const QString& name)
{
    const QString path = TestSupport::takeScreenshot(name);
    EXPECT_FALSE(path.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(path));
}

}  // namespace StickerScenarios
