#pragma once
// What the presentation scenarios share: the harness with two monitors, the
// pattern fixture behind it, and looks at the screen's pixels.
#include "CaptureHarnessProcess.h"
#include "PatternFixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>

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

}  // namespace PresentationScenario
