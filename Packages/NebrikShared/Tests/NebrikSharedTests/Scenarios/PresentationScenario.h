#pragma once
// What the presentation scenarios share: the harness with two monitors, the
// pattern fixture behind it, and looks at the screen's pixels.
#include "CaptureHarnessProcess.h"
#include "PatternFixture.h"

#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace PresentationScenario {

using namespace CaptureScenario;

inline bool near(QRgb a, const QColor& b, int tolerance = 40)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

inline std::string describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)).toStdString();
}

// The screen as ImageMagick sees it once `accept` holds, else the last look.
inline QImage waitForScreen(const QString& folder, const std::function<bool(const QImage&)>& accept)
{
    QImage last;
    int n = 0;
    TestSupport::waitUntil(
        [&] {
            const QString path = grabRoot(folder, QStringLiteral("look-%1.png").arg(n++ % 2));
            last = QImage(path);
            return !last.isNull() && accept(last);
        },
        timeoutMs);
    return last;
}

inline bool isMapped(const QString& name)
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name}, 20000);
    return r.finished && r.exitCode == 0 && QString::fromUtf8(r.out).contains(QStringLiteral("IsViewable"));
}

// One child of the root with the windows inside it (a window manager's frame
// holds its client).
struct TopLevel {
    quint32 id = 0;
    QList<quint32> inside;
    bool holdsAnyOf(const QSet<quint32>& windows) const
    {
        if (windows.contains(id))
            return true;
        for (quint32 each : inside)
            if (windows.contains(each))
                return true;
        return false;
    }
};

// The root's children as the server stacks them, bottom to top (xwininfo
// lists them from the top).
inline QList<TopLevel> rootChildren()
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, 20000);
    QList<TopLevel> out;
    static const QRegularExpression line(QStringLiteral("^( +)0x([0-9a-fA-F]+) "));
    for (const QString& text : QString::fromUtf8(r.out).split(u'\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const quint32 id = m.captured(2).toUInt(nullptr, 16);
        // The root's own children stand five spaces in, theirs further.
        if (m.captured(1).size() == 5)
            out.append(TopLevel{id, {}});
        else if (!out.isEmpty() && m.captured(1).size() > 5)
            out.last().inside.append(id);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

inline bool isViewable(quint32 window)
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)}, 20000);
    return r.finished && r.exitCode == 0 && QString::fromUtf8(r.out).contains(QStringLiteral("IsViewable"));
}

// Every window that says it belongs to the process (_NET_WM_PID).
inline QSet<quint32> windowsOf(qint64 pid)
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--pid"), QString::number(pid)}, 20000);
    QSet<quint32> out;
    for (const QString& each : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts))
        out.insert(each.trimmed().toUInt());
    return out;
}

// The root's viewable children that hold a window of the process, bottom to top.
inline QList<quint32> mappedTopLevelsOf(qint64 pid)
{
    const QSet<quint32> windows = windowsOf(pid);
    QList<quint32> out;
    for (const TopLevel& top : rootChildren())
        if (top.holdsAnyOf(windows) && isViewable(top.id))
            out.append(top.id);
    return out;
}

// The id of the window named so, 0 when there is none.
inline quint32 windowNamed(const QString& name)
{
    const TestSupport::ProcessResult r =
        TestSupport::run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name}, 20000);
    static const QRegularExpression id(QStringLiteral("Window id: 0x([0-9a-fA-F]+)"));
    return r.exitCode == 0 ? id.match(QString::fromUtf8(r.out)).captured(1).toUInt(nullptr, 16) : 0;
}

// Where the root's child holding `window` stands, bottom to top; -1 when nowhere.
inline int stackingIndex(const QList<TopLevel>& stack, quint32 window)
{
    for (int i = 0; i < stack.size(); ++i)
        if (stack[i].holdsAnyOf({window}))
            return i;
    return -1;
}

inline bool moveTo(const QPoint& p)
{
    return xdotool(
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()), QString::number(p.y())});
}

// Two monitors side by side, the harness, and the pattern over the whole screen.
struct Desktop {
    explicit Desktop(const QStringList& monitors = {QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")})
        : monitors(monitors), harness(home)
    {
        pattern = std::make_unique<Fixture>(
            QStringList{QStringLiteral("--geometry"), QStringLiteral("1280x800+0+0"), QStringLiteral("pattern")});
        harness.start({QStringLiteral("--save-folder"), dir.path()});
        ready = this->monitors.ready && pattern->window && harness.waitForEvent(QStringLiteral("ready")).has_value();
        if (ready)
            patternOrigin =
                windowGeometry({QStringLiteral("-id"), QString::number(pattern->window)}).value_or(QRect()).topLeft();
    }
    // A mark's centre in root pixels.
    QPoint mark(int column, int row) const { return patternOrigin + PatternFixture::markCentre(column, row); }
    QColor colour(int column, int row) const { return PatternFixture::markColour(column, row); }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Monitors monitors;
    std::unique_ptr<Fixture> pattern;
    Harness harness;
    QPoint patternOrigin;
    bool ready = false;
};

inline bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

inline bool drag(QPoint from, QPoint to)
{
    return moveTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}) && moveTo((from + to) / 2) &&
           moveTo(to) && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// The latest `presentation` line once it satisfies `accept`.
inline std::optional<QJsonObject> presentationLine(Harness& harness,
                                                   const std::function<bool(const QJsonObject&)>& accept, int from = 0)
{
    return harness.waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")) == QStringLiteral("presentation") && accept(o);
        },
        from);
}

inline bool modeIs(const QJsonObject& o, const char* mode)
{
    return o.value(QStringLiteral("isActive")).toBool() && o.value(QStringLiteral("mode")).toString() == mode;
}

// Presentation mode started, and its first surface drawn.
struct Presenting {
    explicit Presenting(Desktop& desktop, const QString& options = QStringLiteral("{'annotating': <true>}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("presentation"), options});
        id = startedId(call);
        shown = desktop.harness.waitForEvent(QStringLiteral("shown"), id);
    }
    QString id;
    std::optional<QJsonObject> shown;
};

}  // namespace PresentationScenario
