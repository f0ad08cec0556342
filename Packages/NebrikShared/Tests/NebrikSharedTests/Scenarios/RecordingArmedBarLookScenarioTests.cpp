// The `recording` picker as a person sees it over another program's text (a
// Tk page of dense lines): its overlay reported under its own id, the armed
// bar whose chosen format stands out from the other, and whose background,
// like the recording bar's after the start, lets none of the text beneath
// read through. Read from the X server's pixels.
#include "RecordingControllerScenario.h"
#include "WatchedProgram.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cmath>
#include <utility>

using namespace RecordingScenarios;

namespace {

// A Tk window of dense black text on white: full blocks between words, so
// that every row of it holds both.
class TkTextPage {
public:
    TkTextPage(const QString& geometry, int timeoutMs) : m_program(timeoutMs)
    {
        const QString script = m_dir.filePath(QStringLiteral("page.tcl"));
        TestSupport::writeFile(script, QStringLiteral(R"(wm title . "tk page"
wm geometry . %1
text .t -font {Courier 16 bold} -background white -foreground black -borderwidth 0 -highlightthickness 0 -wrap char
pack .t -fill both -expand 1
for {set i 0} {$i < 60} {incr i} {
    .t insert end "\u2588\u2588 Tk text $i \u2588 other toolkit \u2588\u2588 busy page \u2588 \u2588\u2588\u2588 words $i \u2588\u2588\n"
}
update
puts "window [wm frame .]"
flush stdout
)")
                                           .arg(geometry)
                                           .toUtf8());
        m_program.start(QStringLiteral("wish"), {script});
        ready = m_program.says(QStringLiteral("window "));
    }
    bool ready = false;

private:
    QTemporaryDir m_dir;
    WatchedProgram m_program;
};

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// How much of what lies under a bar shows through its background: the slope
// of the bar's grey over the grey beneath, along its top and bottom margins
// (inside the outline and the rounded corners). 0 is opaque, 1 is clear.
struct ReadThrough {
    double slope = 0;
    // The spread of the grey beneath: the text must be there to read through.
    double beneathSpread = 0;
};
ReadThrough readThrough(const QImage& under, const QImage& over, const QRect& bar)
{
    QList<QPair<double, double>> samples;
    for (const int y : {bar.top() + 2, bar.top() + 3, bar.bottom() - 3, bar.bottom() - 2})
        for (int x = bar.left() + 12; x <= bar.right() - 12; ++x)
            samples.append({double(qGray(under.pixel(x, y))), double(qGray(over.pixel(x, y)))});
    double meanUnder = 0, meanOver = 0;
    for (const auto& [u, o] : samples) {
        meanUnder += u;
        meanOver += o;
    }
    meanUnder /= samples.size();
    meanOver /= samples.size();
    double covariance = 0, variance = 0;
    for (const auto& [u, o] : samples) {
        covariance += (u - meanUnder) * (o - meanOver);
        variance += (u - meanUnder) * (u - meanUnder);
    }
    return {variance > 0 ? covariance / variance : 0, std::sqrt(variance / samples.size())};
}

double meanGrey(const QImage& image, const QRect& rect)
{
    double sum = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (double(rect.width()) * rect.height());
}

TEST_F(RecordingControllerScenario, ThePickersArmedBarReadsPlainlyOverAnotherProgramsText)
{
    TkTextPage page("900x560+40+40", kRecordingTimeoutMs);
    ASSERT_TRUE(page.ready);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage beneath = grabScreen();
    Harness harness(home);
    harness.start({"--save-folder", saveFolder});
    ASSERT_TRUE(harness.waitForEvent("ready"));

    // A region session left with Escape first: the picker after it reports its
    // overlay under its own id, timed from its own start.
    const Call before = callHarness("Start", {"record", "{}"});
    ASSERT_TRUE(before.ok) << before.err.toStdString();
    const QString beforeId = startedId(before);
    ASSERT_TRUE(harness.waitFor(
        [&](const QJsonObject& o) { return o.value("event") == "shown" && o.value("what") == "overlay"; }));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    const auto left = harness.waitForResult(beforeId, kRecordingTimeoutMs);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->value("result"), "cancelled");
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return TestSupport::run("xdotool", {"search", "--onlyvisible", "--name", "region overlay"}).out.isEmpty();
        },
        kRecordingTimeoutMs));

    const int from = harness.lineCount();
    QElapsedTimer sinceStart;
    sinceStart.start();
    const Call call = callHarness("Start", {"recording", "{'picker': <true>}"});
    ASSERT_TRUE(call.ok) << call.err.toStdString();
    const QString id = startedId(call);
    const auto overlay = harness.waitFor(
        [&](const QJsonObject& o) { return o.value("event") == "shown" && o.value("what") == "overlay"; }, from,
        kRecordingTimeoutMs);
    const qint64 waited = sinceStart.elapsed();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->value("id").toString(), id) << "not " << beforeId.toStdString();
    EXPECT_LE(overlay->value("ms").toInteger(), waited) << "timed from this start";

    // An area over the page's upper lines: the bar comes below it, over more of them.
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const int armedFrom = harness.lineCount();
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "120", "90", "mousedown", "1", "mousemove", "--sync", "300", "150",
                         "mousemove", "--sync", "600", "210", "mouseup", "1"}));
    const auto armed = harness.waitFor(
        [&](const QJsonObject& o) { return o.value("event") == "shown" && o.value("what") == "armedBar"; }, armedFrom,
        kRecordingTimeoutMs);
    ASSERT_TRUE(armed);
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    const QImage armedScreen = grabScreen();
    armedScreen.save(TestSupport::screenshotDir() + "/recording-armed-bar-over-text.png");
    const QRect armedBar = rectOf(armed->value("rect"));
    const QJsonObject controls = armed->value("controls").toObject();

    // The chosen format (MP4, stored by default) stands apart from the other.
    const double mp4 = meanGrey(armedScreen, rectOf(controls.value("format.mp4")));
    const double gif = meanGrey(armedScreen, rectOf(controls.value("format.gif")));
    EXPECT_GT(std::abs(mp4 - gif), 40) << "MP4 " << mp4 << ", GIF " << gif;

    const ReadThrough armedLook = readThrough(beneath, armedScreen, armedBar);
    EXPECT_GT(armedLook.beneathSpread, 30) << "text lies beneath the armed bar's margins";

    // Started: the recording bar lies over the page's text too.
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const auto running = waitForState(harness, id, "recording");
    ASSERT_TRUE(running);
    const QRect recordingBar = rectOf(running->value("controls").toObject().value("bar"));
    // Its time changes every second: the bar is drawn once its margins stay as they were.
    QImage recordingScreen, margins;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            recordingScreen = grabScreen();
            const QImage now = recordingScreen.copy(recordingBar.adjusted(0, 0, 0, 5 - recordingBar.height()));
            return std::exchange(margins, now) == now;
        },
        kRecordingTimeoutMs));
    const ReadThrough recordingLook = readThrough(beneath, recordingScreen, recordingBar);
    EXPECT_GT(recordingLook.beneathSpread, 30) << "text lies beneath the recording bar's margins";
    EXPECT_LE(armedLook.slope, recordingLook.slope + 0.01)
        << "armed " << armedLook.slope << ", recording " << recordingLook.slope;
    EXPECT_LT(armedLook.slope, 0.03) << "no text reads through the armed bar";

    ASSERT_TRUE(callHarness("Cancel").ok);
    const auto ended = harness.waitForResult(id, kRecordingTimeoutMs);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->value("result"), "cancelled");
}

}  // namespace
