// Scroll captures of a page in another toolkit: a plain Tk canvas of 600 × 3000
// pixels that scrolls 60 pixels per wheel click and offers no scroll bar to
// the accessibility bus. Numbered lines in DejaVu Sans Mono 16 pt that differ
// only in their numbers, the same with a blank stretch taller than the view,
// and a table of identical rows. The capture must be the page's own rendering
// (read back by scrolling the canvas itself and grabbing the screen), or say
// that part of the page may be missing.
#include "CaptureHarnessProcess.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

constexpr int pageWidth = 600;
constexpr int pageHeight = 3000;
constexpr int view = 360;
// An automatic capture of 3000 rows with a wait after every step; generous on
// a loaded two-core machine.
constexpr int autoTimeoutMs = 240000;

const char* const pageScript = R"TCL(
set kind [lindex $argv 0]
wm title . "tk scroll page"
wm resizable . 0 0
canvas .c -width 600 -height 360 -highlightthickness 0 -borderwidth 0 -background white \
    -yscrollincrement 60 -scrollregion {0 0 600 3000} -confine 1
pack .c
font create page -family {DejaVu Sans Mono} -size 16
proc line {i y} {
    .c create text 12 $y -anchor nw -font page -fill black \
        -text [format "%03d  The quick brown fox %d jumps" $i [expr {$i * 7 % 100}]]
}
switch $kind {
    text { for {set i 1} {$i <= 125} {incr i} { line $i [expr {($i - 1) * 24 + 2}] } }
    gap {
        for {set i 1} {$i <= 125} {incr i} {
            set y [expr {($i - 1) * 24 + 2}]
            if {$y < 1000 || $y >= 1600} { line $i $y }
        }
    }
    rows {
        .c create rectangle 0 0 600 48 -fill #30508f -outline {}
        .c create text 12 12 -anchor nw -font page -fill white -text "Item      Qty   Price"
        for {set y 48} {$y < 2952} {incr y 36} {
            .c create rectangle 6 [expr {$y + 3}] 594 [expr {$y + 33}] -fill #eef2f8 -outline #8090a0
            .c create text 18 [expr {$y + 7}] -anchor nw -font page -fill black -text "Widget    1     2.50"
        }
        .c create rectangle 0 2952 600 3000 -fill #8f3050 -outline {}
        .c create text 12 2964 -anchor nw -font page -fill white -text "Total"
    }
}
proc top {} { return [expr {round([lindex [.c yview] 0] * 3000)}] }
bind .c <Button-4> {.c yview scroll -1 units; puts "scrolled [top]"; flush stdout}
bind .c <Button-5> {.c yview scroll 1 units; puts "scrolled [top]"; flush stdout}
proc command {} {
    if {[gets stdin line] < 0} { exit }
    if {[lindex $line 0] eq "moveto"} {
        .c yview moveto [expr {[lindex $line 1] / 3000.0}]
        update
        puts "at [top]"
        flush stdout
    }
}
fileevent stdin readable command
tkwait visibility .c
update
puts "ready [winfo id .c]"
flush stdout
)TCL";

// The page in wish, its canvas moved to `at`; answers "moveto N" with "at N".
class TkPage {
public:
    TkPage(const QString& kind, QPoint at)
    {
        const QString script = m_dir.filePath(QStringLiteral("page.tcl"));
        TestSupport::writeFile(script, QByteArray(pageScript));
        m_process.start(QStringLiteral("wish"), {script, kind});
        const std::optional<QString> ready = waitForLine(QStringLiteral("ready "));
        if (!ready)
            return;
        canvas = ready->section(u' ', 1).mid(2).toUInt(nullptr, 16);
        const auto r = run(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("tk scroll page")});
        const QString frame = QString::fromUtf8(r.out).section(u'\n', 0, 0).trimmed();
        xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), frame, QString::number(at.x()),
                 QString::number(at.y())});
        TestSupport::waitUntil(
            [&] {
                const std::optional<QRect> g = windowGeometry({QStringLiteral("-id"), QString::number(canvas)});
                if (g && g->topLeft().x() >= at.x() && g->topLeft().y() >= at.y())
                    rect = *g;
                return !rect.isEmpty();
            },
            timeoutMs);
    }
    ~TkPage()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    std::optional<QString> waitForLine(const QString& prefix)
    {
        std::optional<QString> found;
        TestSupport::waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process.readAllStandardOutput());
                const QStringList lines = m_output.split(u'\n');
                for (qsizetype i = m_read; i + 1 < lines.size(); ++i)
                    if (lines[i].startsWith(prefix)) {
                        found = lines[i];
                        m_read = i + 1;
                        return true;
                    }
                return m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return found;
    }
    bool moveTo(int top)
    {
        m_process.write(QStringLiteral("moveto %1\n").arg(top).toUtf8());
        return waitForLine(QStringLiteral("at %1").arg(top)).has_value();
    }
    // The page as the canvas itself draws it: view after view, grabbed from the screen.
    QImage rendering(const QString& folder)
    {
        QImage page(pageWidth, pageHeight, QImage::Format_RGB32);
        QPainter painter(&page);
        for (int top = 0;; top = std::min(top + view, pageHeight - view)) {
            EXPECT_TRUE(moveTo(top));
            EXPECT_TRUE(waitForStillScreen(folder));
            const QImage screen(grabRoot(folder, QStringLiteral("view.png")));
            painter.drawImage(QPoint(0, top), screen, rect);
            if (top == pageHeight - view)
                break;
        }
        EXPECT_TRUE(moveTo(0));
        return page;
    }
    static void xdotool(const QStringList& args) { ASSERT_TRUE(CaptureScenario::xdotool(args)); }

    uint32_t canvas = 0;
    QRect rect;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_output;
    qsizetype m_read = 0;
};

class ScrollCaptureTkPageScenario : public ::testing::Test {
protected:
    void launch(bool automatic)
    {
        harness = std::make_unique<Harness>(home);
        harness->process().keepErrors();
        // Regions are dragged to the pixel: no snapping onto the window's frame
        // a few pixels away.
        QStringList arguments{QStringLiteral("--default"), QStringLiteral("screenshotElementSnap=false")};
        if (automatic)
            arguments << QStringLiteral("--default") << QStringLiteral("scrollCaptureAutoScroll=true");
        harness->start(arguments);
        ASSERT_TRUE(harness->waitForEvent(QStringLiteral("ready"))) << "no ready line";
    }
    // The page at (340, 120): the controls fit below it and the preview beside it.
    void open(const QString& kind)
    {
        page = std::make_unique<TkPage>(kind, QPoint(340, 120));
        ASSERT_FALSE(page->rect.isEmpty()) << "the page did not show";
        ASSERT_EQ(page->rect.size(), QSize(pageWidth, view));
        reference = page->rendering(dir.path());
        reference.save(dir.filePath(QStringLiteral("reference.png")));
    }
    QString startOnRect()
    {
        const QRect& r = page->rect;
        const Call call = callHarness(
            QStringLiteral("Start"),
            {QStringLiteral("scroll"),
             QStringLiteral("{\"rect\": <[%1, %2, %3, %4]>}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // Dragged in a session: through the capture coordinator, with its toast and card.
    QString startInSession()
    {
        const QRect& r = page->rect;
        TkPage::xdotool({QStringLiteral("mousemove"), QString::number(r.x() - 100), QString::number(r.y())});
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("scroll"), QStringLiteral("{}")});
        const QString id = startedId(call);
        EXPECT_TRUE(harness->waitForEvent(QStringLiteral("shown"), id)) << "the session's overlay";
        const QPoint to = r.bottomRight() + QPoint(1, 1);
        TkPage::xdotool({QStringLiteral("mousemove"), QString::number(r.x()), QString::number(r.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QString::number(r.center().x()), QString::number(r.center().y()), QStringLiteral("mousemove"),
                         QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
                         QStringLiteral("1")});
        return id;
    }
    bool firstFrame(const QString& id)
    {
        return harness
            ->waitFor([&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QStringLiteral("scrollFrame") &&
                       o.value(QStringLiteral("id")).toString() == id &&
                       o.value(QStringLiteral("kind")).toString() == QStringLiteral("first");
            })
            .has_value();
    }
    // Wheel clicks over the page, each waited for.
    void clicks(int count)
    {
        TkPage::xdotool({QStringLiteral("mousemove"), QString::number(page->rect.center().x()),
                         QString::number(page->rect.center().y())});
        for (int i = 0; i < count; ++i) {
            TkPage::xdotool({QStringLiteral("click"), QStringLiteral("5")});
            ASSERT_TRUE(page->waitForLine(QStringLiteral("scrolled ")));
            // A person's pace: the capture sees each position.
            ASSERT_TRUE(waitForStillScreen(dir.path()));
        }
    }
    std::optional<QJsonObject> fileResult(const QString& id, int timeout = timeoutMs)
    {
        const std::optional<QJsonObject> found = harness->waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QStringLiteral("result") &&
                       o.value(QStringLiteral("id")).toString() == id;
            },
            0, timeout);
        // Without a result, what the capture stitched and logged tells why.
        if (!found) {
            for (const QJsonObject& frame : harness->events(QStringLiteral("scrollFrame"), id))
                std::cerr << QJsonDocument(frame).toJson(QJsonDocument::Compact).toStdString() << '\n';
            for (const QString& line : harness->process().errorLines())
                if (line.contains(QStringLiteral("scroll capture")))
                    std::cerr << line.toStdString() << '\n';
        }
        return found;
    }
    // Whether the file holds the page's first `rows` rows exactly.
    bool isPage(const QJsonObject& result, int rows)
    {
        const QString path = result.value(QStringLiteral("path")).toString();
        return QImage(path).size() == QSize(pageWidth, rows) &&
               differingPixels(path, crop(dir.filePath(QStringLiteral("reference.png")), {0, 0, pageWidth, rows})) == 0;
    }
    QString doubtLine()
    {
        for (const QString& line : harness->process().errorLines())
            if (line.contains(QStringLiteral("part of the page may be missing")))
                return line;
        return {};
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    std::unique_ptr<Harness> harness;
    std::unique_ptr<TkPage> page;
    QImage reference;
};

}  // namespace

TEST_F(ScrollCaptureTkPageScenario, AutomaticCaptureOfNumberedLinesIsThePageExactly)
{
    launch(true);
    open(QStringLiteral("text"));
    TkPage::xdotool({QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("700")});
    const QString id = startOnRect();
    const std::optional<QJsonObject> result = fileResult(id, autoTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    EXPECT_EQ(result->value(QStringLiteral("height")).toInt(), pageHeight) << "ended only at the bottom";
    EXPECT_TRUE(isPage(*result, pageHeight));
    EXPECT_FALSE(result->value(QStringLiteral("mayBeMissing")).toBool()) << doubtLine().toStdString();
}

TEST_F(ScrollCaptureTkPageScenario, ManualCaptureOfNumberedLinesIsThePageExactly)
{
    launch(false);
    open(QStringLiteral("text"));
    const QString id = startOnRect();
    ASSERT_TRUE(firstFrame(id));
    clicks(12);
    callHarness(QStringLiteral("Stop"));
    const std::optional<QJsonObject> result = fileResult(id);
    ASSERT_TRUE(result);
    EXPECT_TRUE(isPage(*result, view + 12 * 60));
    EXPECT_FALSE(result->value(QStringLiteral("mayBeMissing")).toBool()) << doubtLine().toStdString();
}

TEST_F(ScrollCaptureTkPageScenario, AutomaticCaptureCrossesABlankStretchTallerThanTheView)
{
    launch(true);
    open(QStringLiteral("gap"));
    TkPage::xdotool({QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("700")});
    const QString id = startOnRect();
    const std::optional<QJsonObject> result = fileResult(id, autoTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    // Everything after the blank is there: the capture went on to the bottom.
    EXPECT_GE(result->value(QStringLiteral("height")).toInt(), pageHeight);
    const bool exact = isPage(*result, pageHeight);
    const bool said = result->value(QStringLiteral("mayBeMissing")).toBool();
    EXPECT_TRUE(exact || said);
    // The blank was crossed by the wheel's count: the log says where.
    if (said) {
        EXPECT_TRUE(doubtLine().contains(QStringLiteral("nothing to match at rows"))) << doubtLine().toStdString();
    }
}

TEST_F(ScrollCaptureTkPageScenario, ABlankStretchCrossedByHandSaysPartOfThePageMayBeMissing)
{
    launch(false);
    open(QStringLiteral("gap"));
    const QString id = startInSession();
    ASSERT_TRUE(firstFrame(id));
    // From above the blank to below it: lines 36 … 42, the blank, lines 68 ….
    clicks(22);
    TestSupport::takeScreenshot(QStringLiteral("scroll-capture-tk-gap-manual"));
    TkPage::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    const std::optional<QJsonObject> result = fileResult(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    const QImage got(result->value(QStringLiteral("path")).toString());
    // The lines below the blank are in the picture: its last rows are the view's.
    EXPECT_EQ(differingPixels(crop(result->value(QStringLiteral("path")).toString(),
                                   {0, got.height() - view, pageWidth, view}),
                              crop(dir.filePath(QStringLiteral("reference.png")), {0, 22 * 60, pageWidth, view})),
              0);
    if (isPage(*result, view + 22 * 60))
        return;
    EXPECT_TRUE(result->value(QStringLiteral("mayBeMissing")).toBool());
    const std::optional<QJsonObject> toast = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("event")).toString() == QStringLiteral("toast") &&
               o.value(QStringLiteral("text")).toString() ==
                   QStringLiteral("Scrolling capture copied and saved. Part of the page may be missing");
    });
    EXPECT_TRUE(toast);
    const std::optional<QJsonObject> card = harness->waitFor([](const QJsonObject& o) {
        return o.value(QStringLiteral("what")).toString() == QStringLiteral("capture card");
    });
    ASSERT_TRUE(card);
    EXPECT_EQ(card->value(QStringLiteral("note")).toString(), QStringLiteral("Part of the page may be missing"));
    TestSupport::takeScreenshot(QStringLiteral("scroll-capture-tk-gap-card"));
    EXPECT_TRUE(doubtLine().contains(QStringLiteral("nothing to match at rows"))) << doubtLine().toStdString();
}

TEST_F(ScrollCaptureTkPageScenario, IdenticalTableRowsAutomaticallyAreExactOrSaySo)
{
    launch(true);
    open(QStringLiteral("rows"));
    TkPage::xdotool({QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("700")});
    const QString id = startOnRect();
    const std::optional<QJsonObject> result = fileResult(id, autoTimeoutMs);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    const bool exact = isPage(*result, pageHeight);
    const bool said = result->value(QStringLiteral("mayBeMissing")).toBool();
    EXPECT_TRUE(exact || said) << result->value(QStringLiteral("height")).toInt() << " rows";
    if (said) {
        EXPECT_FALSE(doubtLine().isEmpty());
    }
}

TEST_F(ScrollCaptureTkPageScenario, IdenticalTableRowsByHandAreExactOrSaySo)
{
    launch(false);
    open(QStringLiteral("rows"));
    const QString id = startOnRect();
    ASSERT_TRUE(firstFrame(id));
    clicks(10);
    callHarness(QStringLiteral("Stop"));
    const std::optional<QJsonObject> result = fileResult(id);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->value(QStringLiteral("result")).toString(), QStringLiteral("file"));
    const bool exact = isPage(*result, view + 10 * 60);
    const bool said = result->value(QStringLiteral("mayBeMissing")).toBool();
    EXPECT_TRUE(exact || said) << result->value(QStringLiteral("height")).toInt() << " rows";
    if (said) {
        EXPECT_FALSE(doubtLine().isEmpty());
    }
}
