// Dragging from another program onto the tray icon, as a person would: the
// test's own drag source (stikto-drag-source) is pressed, moved and released
// with xdotool. trayer embeds the icon's window (XEmbed), so the icon itself
// takes the drag and opens the drop zone under the tray, which then takes the
// drop. A drag of a type nothing pins gets no answer and opens nothing.
#include "Scenarios/Responsiveness.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

QString dragSourceExecutable()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/StiktoApp/stikto-drag-source");
}

// The test's drag source, at (100, 300), with what it says on its output.
class DragSource {
public:
    explicit DragSource(const QStringList& payload)
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(dragSourceExecutable(), QStringList{"--at", "100,300"} + payload);
    }
    ~DragSource()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool says(const QString& line)
    {
        return waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process.readAllStandardOutput());
                return m_output.split(u'\n').contains(line);
            },
            20000);
    }
    QString output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

QPoint trayIconCentre()
{
    const QString geometry = QString::fromUtf8(
        run(QStringLiteral("xdotool"), {"search", "--classname", "^stikto$", "getwindowgeometry", "%@"}).out);
    static const QRegularExpression position(QStringLiteral("Position: (\\d+),(\\d+).*\\n\\s*Geometry: 22x22"));
    const QRegularExpressionMatch icon = position.match(geometry);
    return icon.hasMatch() ? QPoint(icon.captured(1).toInt() + 11, icon.captured(2).toInt() + 11) : QPoint();
}

void pointer(const QString& action, QPoint at = {})
{
    if (action == QLatin1String("move"))
        run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y())});
    else
        run(QStringLiteral("xdotool"), {action, "1"});
}

// The drop zone's window (260 x 120 at the top of the screen) when it exists,
// and whether it is mapped.
struct DropZone {
    QString window;
    QPoint origin;
};
std::optional<DropZone> dropZoneWindow()
{
    const QString tree = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-root", "-tree"}, 20000).out);
    static const QRegularExpression line(
        QStringLiteral("^\\s*(0x[0-9a-f]+) .*\\(\"stikto\" \"Stikto\"\\)\\s+260x120\\+(-?\\d+)\\+(-?\\d+)"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = line.match(tree);
    if (!found.hasMatch())
        return std::nullopt;
    return DropZone{found.captured(1), QPoint(found.captured(2).toInt(), found.captured(3).toInt())};
}
bool isMapped(const DropZone& zone)
{
    return run(QStringLiteral("xwininfo"), {"-id", zone.window}).out.contains("Map State: IsViewable");
}
bool dropZoneShown()
{
    const auto zone = dropZoneWindow();
    return zone && isMapped(*zone);
}

QColor pixelAt(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// The main window while mapped: its id, title and client area on the screen.
struct MainWindow {
    QString id;
    QString title;
    QRect area;
};
std::optional<MainWindow> mainWindow()
{
    const QStringList ids =
        QString::fromUtf8(
            run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", QStringLiteral(" \u2014 ")}).out)
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", id.trimmed()}).out);
        static const QRegularExpression fields(
            QStringLiteral("\"(.*)\"\n(?:.|\n)*Absolute upper-left X:\\s+(-?\\d+)\\s+"
                           "Absolute upper-left Y:\\s+(-?\\d+)(?:.|\n)*Width: "
                           "(\\d+)\\s+Height: (\\d+)"));
        const QRegularExpressionMatch found = fields.match(info);
        if (found.hasMatch() && info.contains(QStringLiteral("Map State: IsViewable")))
            return MainWindow{id.trimmed(), found.captured(1),
                              QRect(found.captured(2).toInt(), found.captured(3).toInt(), found.captured(4).toInt(),
                                    found.captured(5).toInt())};
    }
    return std::nullopt;
}

// The card's plain fill is the window colour, a grey; lit, the accent (a
// blue) tints it.
bool isLit(const QColor& card)
{
    return card.blue() - card.red() > 10;
}

class DragDropScenario : public StiktoScenarios::RunningStikto {
protected:
    void SetUp() override
    {
        m_expectsCleanExit = true;
        RunningStikto::SetUp();
        ASSERT_TRUE(waitUntil([&] { return !(m_icon = trayIconCentre()).isNull(); }, 20000))
            << "the tray icon is not in the tray";
    }
    void TearDown() override
    {
        pointer(QStringLiteral("mouseup"));
        RunningStikto::TearDown();
    }

    // Presses the source and carries the drag across the screen to the icon,
    // where the drop zone opens; true once it has.
    bool dragOntoTheIcon(DragSource& source)
    {
        if (!source.says(QStringLiteral("ready")))
            return false;
        pointer(QStringLiteral("move"), {170, 345});
        pointer(QStringLiteral("mousedown"));
        if (!source.says(QStringLiteral("dragging")))
            return false;
        for (const QPoint step : {QPoint(400, 200), QPoint(900, 60), QPoint(1200, 12), m_icon})
            pointer(QStringLiteral("move"), step);
        return waitUntil(dropZoneShown, 20000);
    }

    QPoint m_icon;
};

TEST_F(DragDropScenario, AFileATextAndAnAddressDroppedOnTheTrayIconArePinned)
{
    const QString image = m_home.path() + QStringLiteral("/dropped.png");
    QImage red(160, 100, QImage::Format_RGB32);
    red.fill(QColor(200, 60, 60));
    ASSERT_TRUE(red.save(image));
    const QList<QStringList> payloads{{"--file", image},
                                      {"--text", "Dropped on the tray"},
                                      {"--url", "https://example.com/dropped"}};

    for (qsizetype i = 0; i < payloads.size(); ++i) {
        SCOPED_TRACE(payloads[i].join(u' ').toStdString());
        DragSource source(payloads[i]);
        ASSERT_TRUE(dragOntoTheIcon(source)) << source.output().toStdString();
        // The icon answered the drag with copy.
        ASSERT_TRUE(source.says(QStringLiteral("action copy"))) << source.output().toStdString();

        // Over the card the drag is the drop zone's: the card lights up.
        const DropZone zone = *dropZoneWindow();
        const QPoint inCard = zone.origin + QPoint(30, 45);
        pointer(QStringLiteral("move"), zone.origin + QPoint(130, 70));
        pointer(QStringLiteral("move"), zone.origin + QPoint(132, 72));
        ASSERT_TRUE(waitUntil([&] { return isLit(pixelAt(inCard)); }, 20000)) << "the card never lit up";
        if (i == 0) {
            EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("dragdrop-drop-zone-targeted")).isEmpty());
        }

        pointer(QStringLiteral("mouseup"));
        EXPECT_TRUE(source.says(QStringLiteral("finished copy"))) << source.output().toStdString();
        ASSERT_TRUE(waitUntil([&] { return stickerWindows().size() == i + 1; }, 20000)) << log().toStdString();
        EXPECT_TRUE(waitUntil([] { return !dropZoneShown(); }, 10000)) << "the drop zone stayed after the drop";
    }
    TestSupport::takeScreenshot(QStringLiteral("dragdrop-pinned-from-the-tray"));
}

// Files that are no files to pin, dropped beside a picture: a device that never
// ends, the process's own memory, a FIFO that no one writes. Reading any of them
// would hold the program up (or worse); only the picture is pinned, and D-Bus
// is answered throughout.
TEST_F(DragDropScenario, ADropNamingDevicesAndAFIFOPinsOnlyThePictureAndTheProgramKeepsAnswering)
{
    const QString image = m_home.path() + QStringLiteral("/beside.png");
    QImage green(160, 100, QImage::Format_RGB32);
    green.fill(QColor(60, 160, 90));
    ASSERT_TRUE(green.save(image));
    const QString fifo = m_home.path() + QStringLiteral("/pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    DragSource source({"--file", "/dev/zero", "--file", "/proc/self/mem", "--file", fifo, "--file", image});
    ASSERT_TRUE(dragOntoTheIcon(source)) << source.output().toStdString();
    ASSERT_TRUE(source.says(QStringLiteral("action copy"))) << source.output().toStdString();
    StiktoScenarios::DBusProbe probe;
    const DropZone zone = *dropZoneWindow();
    pointer(QStringLiteral("move"), zone.origin + QPoint(130, 70));
    pointer(QStringLiteral("move"), zone.origin + QPoint(132, 72));
    pointer(QStringLiteral("mouseup"));
    ASSERT_TRUE(waitUntil([&] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    ASSERT_TRUE(waitUntil([&] { return log().count(QStringLiteral("not pinned:")) >= 3; }, 20000))
        << log().toStdString();
    probe.stop();
    std::printf("hostile drop: longest unanswered D-Bus call %.0f ms over %d calls\n", probe.longestMs(),
                probe.calls());
    // The bound of the other hostile cases: a program that read /dev/zero
    // would never answer.
    EXPECT_LT(probe.longestMs(), 1500);
    EXPECT_EQ(stickerWindows().size(), 1);
}

TEST_F(DragDropScenario, TheDropZoneGoesSoonAfterTheDragIsReleasedElsewhere)
{
    DragSource source({"--text", "released elsewhere"});
    ASSERT_TRUE(dragOntoTheIcon(source)) << source.output().toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("dragdrop-drop-zone")).isEmpty());

    // Out of the card but within reach of it: only the released button ends it.
    const DropZone zone = *dropZoneWindow();
    pointer(QStringLiteral("move"), zone.origin + QPoint(130, 140));
    pointer(QStringLiteral("move"), zone.origin + QPoint(131, 145));
    pointer(QStringLiteral("mouseup"));
    ASSERT_TRUE(source.says(QStringLiteral("finished ignore"))) << source.output().toStdString();
    // The poll runs every quarter second; a loaded machine gets some slack.
    EXPECT_TRUE(waitUntil([] { return !dropZoneShown(); }, 3000));
    EXPECT_TRUE(stickerWindows().isEmpty());
}

TEST_F(DragDropScenario, ADragOfATypeNothingPinsGetsNoAnswerAndPinsNothing)
{
    DragSource source({"--data", "application/x-unpinnable", "nothing to pin"});
    ASSERT_TRUE(source.says(QStringLiteral("ready")));
    pointer(QStringLiteral("move"), {170, 345});
    pointer(QStringLiteral("mousedown"));
    ASSERT_TRUE(source.says(QStringLiteral("dragging")));
    for (const QPoint step :
         {QPoint(400, 200), QPoint(900, 60), QPoint(1200, 12), m_icon, m_icon + QPoint(1, 1), m_icon - QPoint(1, 1)})
        pointer(QStringLiteral("move"), step);
    pointer(QStringLiteral("mouseup"));
    ASSERT_TRUE(source.says(QStringLiteral("finished ignore"))) << source.output().toStdString();
    EXPECT_FALSE(source.output().contains(QStringLiteral("action copy")));
    // The drop zone's window is made on its first show: there is none.
    EXPECT_FALSE(dropZoneWindow().has_value());

    // Pin something the usual way, then look: only that one is there.
    run(QStringLiteral("gdbus"),
        {"call", "--session", "--dest", "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto", "--method",
         "org.freedesktop.Application.Open", "['stikto://pin?text=after']", "{}"});
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000));
}

TEST_F(DragDropScenario, WithoutATrayThatTakesDragsTheDropZoneOpensAtTheTopEdge)
{
    // The tray of this test's own desktop goes away, as on a desktop whose
    // panel draws the icons itself: no window of the icon takes drags.
    const QString tray =
        QString::fromUtf8(run(QStringLiteral("xdotool"), {"search", "--classname", "^trayer$", "getwindowpid"}).out)
            .split(u'\n', Qt::SkipEmptyParts)
            .value(0);
    ASSERT_FALSE(tray.isEmpty());
    ASSERT_EQ(run(QStringLiteral("kill"), {tray.trimmed()}).exitCode, 0);
    ASSERT_TRUE(waitUntil([] { return trayIconCentre().isNull(); }, 20000)) << "the icon stayed in a tray";

    DragSource source({"--text", "Dropped at the edge"});
    ASSERT_TRUE(source.says(QStringLiteral("ready")));
    pointer(QStringLiteral("move"), {170, 345});
    pointer(QStringLiteral("mousedown"));
    ASSERT_TRUE(source.says(QStringLiteral("dragging")));
    for (const QPoint step : {QPoint(1100, 300), QPoint(1100, 100), QPoint(1100, 5), QPoint(1101, 4)})
        pointer(QStringLiteral("move"), step);
    ASSERT_TRUE(waitUntil(dropZoneShown, 20000)) << "no drop zone at the top edge";

    const DropZone zone = *dropZoneWindow();
    const QPoint inCard = zone.origin + QPoint(30, 45);
    pointer(QStringLiteral("move"), zone.origin + QPoint(130, 70));
    pointer(QStringLiteral("move"), zone.origin + QPoint(132, 72));
    ASSERT_TRUE(waitUntil([&] { return isLit(pixelAt(inCard)); }, 20000)) << "the card never lit up";
    pointer(QStringLiteral("mouseup"));
    EXPECT_TRUE(source.says(QStringLiteral("finished copy"))) << source.output().toStdString();
    EXPECT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    EXPECT_TRUE(waitUntil([] { return !dropZoneShown(); }, 10000));
}

TEST_F(DragDropScenario, ADropOnTheMainWindowPinsAndShowsTheDesktop)
{
    // The first start opens the main window; the history is shown when the drag comes.
    std::optional<MainWindow> window;
    ASSERT_TRUE(waitUntil([&] { return (window = mainWindow()).has_value(); }, 20000)) << "no main window";
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", window->id});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+2"});
    ASSERT_TRUE(
        waitUntil([&] { return (window = mainWindow()) && window->title.startsWith(QStringLiteral("History")); },
                  20000))
        << (window ? window->title.toStdString() : "no main window");

    DragSource source({"--text", "Dropped on the window"});
    ASSERT_TRUE(source.says(QStringLiteral("ready")));
    // Outside the dashed border, where only the overlay's tint falls.
    const QPoint tinted = window->area.bottomLeft() + QPoint(5, -5);
    const QColor before = pixelAt(tinted);
    pointer(QStringLiteral("move"), {170, 345});
    pointer(QStringLiteral("mousedown"));
    ASSERT_TRUE(source.says(QStringLiteral("dragging")));
    pointer(QStringLiteral("move"), window->area.center());
    pointer(QStringLiteral("move"), window->area.center() + QPoint(2, 2));
    ASSERT_TRUE(source.says(QStringLiteral("action copy"))) << source.output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return pixelAt(tinted) != before; }, 20000)) << "no overlay over the window";
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("dragdrop-main-window-overlay")).isEmpty());

    pointer(QStringLiteral("mouseup"));
    EXPECT_TRUE(source.says(QStringLiteral("finished copy"))) << source.output().toStdString();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, 20000)) << log().toStdString();
    EXPECT_TRUE(waitUntil(
        [&] { return (window = mainWindow()) && window->title == QStringLiteral("Desktop \u2014 1 sticker"); }, 20000))
        << (window ? window->title.toStdString() : "no main window");
    EXPECT_TRUE(waitUntil([&] { return pixelAt(tinted) == before; }, 20000)) << "the overlay stayed";
    TestSupport::takeScreenshot(QStringLiteral("dragdrop-main-window-after-drop"));
}

}  // namespace
