#pragma once
// The capture scenarios' looks at the screen through real peers: xwininfo,
// ImageMagick and xdotool.
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

namespace CaptureScenario {

// A program start, a wait, a screen grab: seconds on a loaded two-core machine.
inline constexpr int timeoutMs = 60000;

// The centre of the i-th of `count` action buttons of a capture card at `place`:
// 24-pixel buttons 5 apart, centred, the lowest row 9 above the bottom; up to
// six in a row, more wrap into two rows, the upper one holding the extra one.
inline QPoint cardActionButton(const QRect& place, int i, int count)
{
    const bool two = count > 6;
    const int first = two ? (count + 1) / 2 : count;
    const bool upper = !two || i < first;
    const int inRow = upper ? first : count - first;
    const int at = upper ? i : i - first;
    const int width = inRow * 24 + (inRow - 1) * 5;
    const int y = place.bottom() + 1 - 9 - 12 - (two && upper ? 29 : 0);
    return QPoint(place.x() + (place.width() - width) / 2 + 12 + at * 29, y);
}

// xwininfo's report of a window; nothing when no window answers the selector.
inline std::optional<QString> windowInfo(const QStringList& selector)
{
    const TestSupport::ProcessResult r = TestSupport::run(QStringLiteral("xwininfo"), selector, 20000);
    if (!r.finished || r.exitCode != 0)
        return std::nullopt;
    return QString::fromUtf8(r.out);
}

// The absolute upper-left corner and size (no frame) that a report of xwininfo tells.
inline QRect geometryOf(const QString& info)
{
    const auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// xwininfo's absolute upper-left corner and size of a window (no frame).
inline std::optional<QRect> windowGeometry(const QStringList& selector)
{
    const std::optional<QString> info = windowInfo(selector);
    return info ? std::optional<QRect>(geometryOf(*info)) : std::nullopt;
}

// ImageMagick's grab of the whole screen into a file of the folder; its path.
inline QString grabRoot(const QString& folder, const QString& name)
{
    const QString path = folder + u'/' + name;
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path},
                         TestSupport::helperTimeoutMs);
    return r.finished && r.exitCode == 0 ? path : QString();
}

// xdotool with its arguments; false when it failed.
inline bool xdotool(const QStringList& args)
{
    const TestSupport::ProcessResult r = TestSupport::run(QStringLiteral("xdotool"), args, 20000);
    return r.finished && r.exitCode == 0;
}

// ImageMagick's count of pixels that differ between two pictures (crop
// geometry in brackets allowed); -1 when compare failed.
inline long differingPixels(const QString& a, const QString& b)
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("compare"),
                         {QStringLiteral("-metric"), QStringLiteral("AE"), a, b, QStringLiteral("null:")},
                         TestSupport::helperTimeoutMs);
    if (!r.finished || (r.exitCode != 0 && r.exitCode != 1))
        return -1;
    bool ok = false;
    const long count = QString::fromUtf8(r.err).trimmed().section(u' ', 0, 0).toLong(&ok);
    return ok ? count : -1;
}

inline QString crop(const QString& path, const QRect& rect)
{
    return QStringLiteral("%1[%2x%3+%4+%5]").arg(path).arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// Waits until two grabs of the screen in a row are the same picture.
inline bool waitForStillScreen(const QString& folder)
{
    const QString a = folder + QStringLiteral("/still-a.png");
    const QString b = folder + QStringLiteral("/still-b.png");
    const auto grab = [](const QString& path) {
        const TestSupport::ProcessResult r =
            TestSupport::run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path},
                             TestSupport::helperTimeoutMs);
        return r.finished && r.exitCode == 0;
    };
    if (!grab(a))
        return false;
    return TestSupport::waitUntil(
        [&] {
            if (!grab(b))
                return false;
            if (differingPixels(a, b) == 0)
                return true;
            QFile::remove(a);
            QFile::rename(b, a);
            return false;
        },
        timeoutMs);
}

}  // namespace CaptureScenario
