// Stickers of live content on the virtual desktop: PDF pages, video, audio with
// its waveform, web pages and browse mode, pinned through the sticker manager of
// the host program and checked from outside: ImageMagick screenshots, xdotool
// for pointer and keys, pactl for the sound server, /proc for what the host has
// mapped and how much memory it holds.
#include "Scenarios/StickerHostProcess.h"
#include "TestSupport/NullSinkServer.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using StickerScenarios::hex;
using StickerScenarios::screenshot;
using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds, and a sanitized web
// engine takes several times as long to show a page.
#ifdef STIKTO_SANITIZED
constexpr int timeoutMs = 120000;
#else
constexpr int timeoutMs = 40000;
#endif

const QStringList heavyLibraries{QStringLiteral("libQt6Pdf"), QStringLiteral("libQt6Multimedia"),
                                 QStringLiteral("libQt6WebEngineCore")};

QRect windowGeometry(quint32 window)
{
    const QString text = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", hex(window)}).out);
    const auto number = [&](const char* label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"))
            .match(text)
            .captured(1)
            .toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

QImage screen()
{
    return QImage::fromData(run(QStringLiteral("import"), {"-window", "root", "png:-"}).out, "PNG");
}

bool isReddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80;
}
bool isBluish(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80;
}

// A PDF whose pages are each filled with one colour (r, g, b in 0...1).
QByteArray colouredPdf(const QList<std::array<int, 3>>& pages)
{
    QStringList objects;
    QStringList kids;
    for (int i = 0; i < pages.size(); ++i)
        kids << QStringLiteral("%1 0 R").arg(3 + 2 * i);
    objects << QStringLiteral("<< /Type /Catalog /Pages 2 0 R >>");
    objects << QStringLiteral("<< /Type /Pages /Kids [%1] /Count %2 >>").arg(kids.join(u' ')).arg(pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        const QString content =
            QStringLiteral("%1 %2 %3 rg 0 0 612 792 re f").arg(pages[i][0]).arg(pages[i][1]).arg(pages[i][2]);
        objects << QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %1 0 R >>")
                       .arg(4 + 2 * i);
        objects << QStringLiteral("<< /Length %1 >>\nstream\n%2\nendstream").arg(content.size()).arg(content);
    }
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QStringLiteral("%1 0 obj\n%2\nendobj\n").arg(i + 1).arg(objects[i]).toLatin1();
    }
    const qsizetype xref = out.size();
    out += QStringLiteral("xref\n0 %1\n0000000000 65535 f \n").arg(objects.size() + 1).toLatin1();
    for (qsizetype offset : offsets)
        out += QStringLiteral("%1 00000 n \n").arg(offset, 10, 10, QLatin1Char('0')).toLatin1();
    out += QStringLiteral("trailer\n<< /Size %1 /Root 1 0 R >>\nstartxref\n%2\n%%EOF\n")
               .arg(objects.size() + 1)
               .arg(xref)
               .toLatin1();
    return out;
}

using StickerScenarios::Sticker;

// The host program: a sticker manager taking commands on its standard input.
class StickerHost : public StickerScenarios::StickerHostProcess {
public:
    explicit StickerHost(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : StickerHostProcess(timeoutMs, environment)
    {}

    // Pins one sticker and waits until it has drawn; `elapsedMs` gets how long
    // that took.
    Sticker pin(const QString& command, qint64* elapsedMs = nullptr)
    {
        QElapsedTimer timer;
        timer.start();
        send(command);
        const QStringList words = reply().split(u' ');
        if (elapsedMs)
            *elapsedMs = timer.elapsed();
        EXPECT_EQ(words.value(0), QStringLiteral("pinned")) << words.join(u' ').toStdString();
        return {words.value(1), words.value(2).toUInt()};
    }

    // The heavy libraries mapped into the host now.
    QStringList mappedHeavyLibraries() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no maps)")};
        const QString text = QString::fromUtf8(maps.readAll());
        QStringList found;
        for (const QString& library : heavyLibraries)
            if (text.contains(library))
                found << library;
        return found;
    }
};

class MediaStickerScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        run(QStringLiteral("xdotool"), {"mousemove", "5", "795"});
    }

    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(TestSupport::writeFile(path, data));
        return path;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir folder;
};

}  // namespace

TEST_F(MediaStickerScenario, APdfShowsItsFirstPageScrollsToTheSecondAndLoadsOnlyQtPdf)
{
    const QString pdf = write(QStringLiteral("two.pdf"), colouredPdf({{1, 0, 0}, {0, 0, 1}}));
    StickerHost host;
    host.send(QStringLiteral("note launch"));
    EXPECT_TRUE(host.reply().startsWith(QLatin1String("pinned")));
    // A note on the board: none of the heavy libraries yet.
    EXPECT_EQ(host.mappedHeavyLibraries(), QStringList());
    const qint64 before = host.residentKilobytes();

    qint64 shownMs = 0;
    const Sticker sticker = host.pin(QStringLiteral("pin ") + pdf, &shownMs);
    std::printf("figure: first PDF sticker shown after %lld ms; resident %lld -> %lld KiB\n", shownMs, before,
                host.residentKilobytes());
    EXPECT_EQ(host.mappedHeavyLibraries(), QStringList{QStringLiteral("libQt6Pdf")});

    const QRect frame = windowGeometry(sticker.window);
    const QPoint middle = frame.center();
    ASSERT_TRUE(waitUntil([&] { return isReddish(screen().pixel(middle)); }, timeoutMs));
    screenshot(QStringLiteral("pdf-page-1"));

    // The plain wheel over the passive sticker scrolls the pages.
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(middle.x()), QString::number(middle.y())});
    for (int i = 0; i < 40 && !isBluish(screen().pixel(middle)); ++i)
        run(QStringLiteral("xdotool"), {"click", "--repeat", "5", "5"});
    EXPECT_TRUE(isBluish(screen().pixel(middle)));
    screenshot(QStringLiteral("pdf-page-2"));
}

TEST_F(MediaStickerScenario, ADoubleClickEntersBrowseModeWithAnAccentBorderAndEscapeLeavesIt)
{
    const QString pdf = write(QStringLiteral("one.pdf"), colouredPdf({{1, 0, 0}}));
    StickerHost host;
    const Sticker sticker = host.pin(QStringLiteral("pin key ") + pdf);
    const QRect frame = windowGeometry(sticker.window);
    const QPoint border(frame.center().x(), frame.top());
    const QPoint inside = frame.center();
    ASSERT_TRUE(waitUntil([&] { return isReddish(screen().pixel(inside)); }, timeoutMs));
    const QRgb passiveBorder = screen().pixel(border);

    run(QStringLiteral("xdotool"), {"mousemove", QString::number(inside.x()), QString::number(inside.y())});
    // A single click shows the hint over the middle of the page, which fades
    // away again.
    run(QStringLiteral("xdotool"), {"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return !isReddish(screen().pixel(inside)); }, timeoutMs));
    screenshot(QStringLiteral("pdf-browse-hint"));
    EXPECT_TRUE(waitUntil([&] { return isReddish(screen().pixel(inside)); }, timeoutMs));

    run(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", "80", "1"});
    // The accent border replaces the page's red along the top edge.
    EXPECT_TRUE(waitUntil([&] { return screen().pixel(border) != passiveBorder; }, timeoutMs));
    EXPECT_FALSE(isReddish(screen().pixel(border)));
    screenshot(QStringLiteral("pdf-browse-mode"));
    // Alt with the wheel is the page's while browsing: the sticker keeps its size.
    run(QStringLiteral("xdotool"), {"keydown", "alt", "click", "4", "keyup", "alt"});

    run(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return screen().pixel(border) == passiveBorder; }, timeoutMs));

    // Back in the sticker state, one notch of Alt with the wheel zooms the
    // sticker one step (× e^0.1), and only this one counts.
    run(QStringLiteral("xdotool"), {"keydown", "alt", "click", "4", "keyup", "alt"});
    const int zoomedWidth = int(std::lround(frame.width() * std::exp(0.1)));
    EXPECT_TRUE(waitUntil([&] { return windowGeometry(sticker.window).width() != frame.width(); }, timeoutMs));
    EXPECT_NEAR(windowGeometry(sticker.window).width(), zoomedWidth, 2) << frame.width();
}

namespace {

QImage crop(const QRect& area)
{
    return screen().copy(area);
}

bool makeMedia(const QStringList& args)
{
    return run(QStringLiteral("ffmpeg"), QStringList{"-y", "-loglevel", "error"} + args, 60000).exitCode == 0;
}

// Accent bars across the middle of an audio card once its waveform is in.
bool showsWaveformBars(const QRect& card)
{
    const QImage image = crop(card);
    int accent = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, image.height() / 2 - 8);
        accent += qBlue(c) > qRed(c) + 60;
    }
    return accent > 40;
}

// The darkest point of an area of the screen: the play button's glyph on the
// light transport bar.
QPoint darkest(const QRect& area)
{
    const QImage image = crop(area);
    QPoint best;
    int lowest = 256 * 3;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) + qGreen(c) + qBlue(c) < lowest) {
                lowest = qRed(c) + qGreen(c) + qBlue(c);
                best = QPoint(x, y);
            }
        }
    return area.topLeft() + best;
}

}  // namespace

TEST_F(MediaStickerScenario, AVideoPlaysInItsStickerAndSpaceFreezesIt)
{
    const QString video = folder.filePath(QStringLiteral("moving.mp4"));
    ASSERT_TRUE(
        makeMedia({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "20", "-pix_fmt", "yuv420p", video}));
    StickerHost host;
    EXPECT_EQ(host.mappedHeavyLibraries(), QStringList());
    const Sticker sticker = host.pin(QStringLiteral("pin key ") + video);
    const QRect frame = windowGeometry(sticker.window);
    // The test picture's counter and moving bar change from frame to frame.
    QImage first = crop(frame);
    EXPECT_TRUE(waitUntil([&] { return crop(frame) != first; }, timeoutMs));
    EXPECT_EQ(host.mappedHeavyLibraries(), QStringList{QStringLiteral("libQt6Multimedia")});
    screenshot(QStringLiteral("video-playing"));

    run(QStringLiteral("xdotool"), {"key", "space"});
    // Frozen: once the last frame is in, two looks a while apart are alike.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage before = crop(frame);
            QThread::msleep(400);
            return crop(frame) == before;
        },
        timeoutMs));
    screenshot(QStringLiteral("video-paused"));

    // Space again plays on.
    first = crop(frame);
    run(QStringLiteral("xdotool"), {"key", "space"});
    EXPECT_TRUE(waitUntil([&] { return crop(frame) != first; }, timeoutMs));
}

TEST_F(MediaStickerScenario, AnAudioStickerShowsItsWaveformAndPlaysIntoTheSoundServer)
{
    const QString audio = folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-ac", "1", audio}));
    TestSupport::NullSinkServer sound(folder.path(), timeoutMs);
    ASSERT_TRUE(sound.isReady());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), sound.server());
    environment.insert(QStringLiteral("PULSE_SINK"), QStringLiteral("stikto_null"));
    StickerHost host(environment);
    const Sticker sticker = host.pin(QStringLiteral("pin ") + audio);
    const QRect frame = windowGeometry(sticker.window);

    EXPECT_TRUE(waitUntil([&] { return showsWaveformBars(frame); }, timeoutMs));
    EXPECT_TRUE(sound.pactl({"list", "sink-inputs"}).trimmed().isEmpty());

    const QPoint play = darkest(QRect(frame.left() + 14, frame.bottom() - 44, frame.width() / 2, 40));
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(play.x()), QString::number(play.y()), "click", "1"});
    EXPECT_TRUE(waitUntil(
        [&] {
            return sound.pactl({"list", "sink-inputs"}).contains(QLatin1String("Sink Input #"));
        },
        timeoutMs));
    screenshot(QStringLiteral("audio-playing"));
}

TEST_F(MediaStickerScenario, WithoutASoundServerAnAudioStickerStillShowsItsWaveform)
{
    const QString audio = folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=5", "-ac", "1", audio}));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + folder.filePath("nobody-here"));
    StickerHost host(environment);
    const Sticker sticker = host.pin(QStringLiteral("pin ") + audio);
    const QRect frame = windowGeometry(sticker.window);
    EXPECT_TRUE(waitUntil([&] { return showsWaveformBars(frame); }, timeoutMs));
    const QPoint play = darkest(QRect(frame.left() + 14, frame.bottom() - 44, frame.width() / 2, 40));
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(play.x()), QString::number(play.y()), "click", "1"});
    // The host is still there and answers.
    host.send(QStringLiteral("hide ") + sticker.id);
    EXPECT_EQ(host.reply(), QStringLiteral("ok"));
    host.send(QStringLiteral("show ") + sticker.id);
    EXPECT_EQ(host.reply(), QStringLiteral("ok"));
    screenshot(QStringLiteral("audio-without-sound-server"));
}

namespace {

bool isGreenish(QRgb c)
{
    return qGreen(c) > 150 && qRed(c) < 80 && qBlue(c) < 80;
}

// python3 -m http.server on 127.0.0.1, serving a folder, for the life of the
// object.
class LocalWebServer {
public:
    explicit LocalWebServer(const QString& folder)
    {
        m_process.setWorkingDirectory(folder);
        m_process.setProgram(QStringLiteral("python3"));
        // Port 0: the system picks a free one, which the server prints.
        m_process.setArguments({"-u", "-m", "http.server", "0", "--bind", "127.0.0.1"});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process.readAll());
                m_port = port.match(m_output).captured(1).toInt();
                return m_port > 0;
            },
            timeoutMs);
    }
    ~LocalWebServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path); }
    bool isReady() const { return m_port > 0; }

private:
    QProcess m_process;
    QString m_output;
    int m_port = 0;
};

}  // namespace

TEST_F(MediaStickerScenario, ALinkStickerRendersTheServedPageAndLoadsOnlyQtWebEngine)
{
    write(QStringLiteral("index.html"),
          "<html><body style='background:#00c000;margin:0'><h1 style='color:white'>Served page</h1></body></html>");
    LocalWebServer server(folder.path());
    ASSERT_TRUE(server.isReady());
    StickerHost host;
    host.send(QStringLiteral("note launch"));
    EXPECT_TRUE(host.reply().startsWith(QLatin1String("pinned")));
    EXPECT_EQ(host.mappedHeavyLibraries(), QStringList());
    const qint64 before = host.residentKilobytes();

    QElapsedTimer timer;
    timer.start();
    const Sticker sticker = host.pin(QStringLiteral("link ") + server.url(QStringLiteral("index.html")));
    const QPoint middle = windowGeometry(sticker.window).center();
    ASSERT_TRUE(waitUntil([&] { return isGreenish(screen().pixel(middle)); }, timeoutMs));
    std::printf("figure: first web sticker showing its page after %lld ms; resident %lld -> %lld KiB\n",
                timer.elapsed(), before, host.residentKilobytes());
    EXPECT_EQ(host.mappedHeavyLibraries(), QStringList{QStringLiteral("libQt6WebEngineCore")});
    screenshot(QStringLiteral("link-page"));
}

TEST_F(MediaStickerScenario, ALinkToALocalFileLoadsNothing)
{
    const QString page = write(QStringLiteral("secret.html"), "<html><body style='background:#00c000'></body></html>");
    StickerHost host;
    const Sticker sticker = host.pin(QStringLiteral("link ") + QUrl::fromLocalFile(page).toString());
    const QPoint middle = windowGeometry(sticker.window).center();
    // Long enough for a page that would load to show.
    EXPECT_FALSE(waitUntil([&] { return isGreenish(screen().pixel(middle)); }, 8000));
}

TEST_F(MediaStickerScenario, AnHtmlDocumentShowsWithoutScriptsOtherLocalFilesOrAnythingRemote)
{
    // Each of these would paint a green block if the page were allowed it.
    write(QStringLiteral("green.png"), TestSupport::filledPng({200, 100}, QColor(0, 192, 0)));
    LocalWebServer server(folder.path());
    ASSERT_TRUE(server.isReady());
    const QString document =
        write(QStringLiteral("page.html"),
              ("<html><body style='background:#ffffff;margin:0'>"
               "<div style='background:#ff0000;height:120px'></div>"
               "<div id='script' style='height:100px'></div>"
               "<script>document.getElementById('script').style.background='#00c000'</script>"
               "<img src='" +
               QUrl::fromLocalFile(folder.filePath(QStringLiteral("green.png"))).toString() +
               "'><img src='green.png'><img src='" + server.url(QStringLiteral("green.png")) + "'></body></html>")
                  .toUtf8());
    StickerHost host;
    const Sticker sticker = host.pin(QStringLiteral("document ") + document);
    const QRect frame = windowGeometry(sticker.window);
    // The document itself shows: its red band across the top.
    ASSERT_TRUE(waitUntil([&] { return isReddish(screen().pixel(frame.center().x(), frame.top() + 60)); }, timeoutMs));
    // Time for anything allowed to arrive.
    QThread::msleep(3000);
    const QImage shown = crop(frame);
    int green = 0;
    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            green += isGreenish(shown.pixel(x, y));
    EXPECT_EQ(green, 0);
    screenshot(QStringLiteral("html-document"));
}

TEST_F(MediaStickerScenario, AFontShowsAsASpecimenAndAnOfficeFileByItsEmbeddedPreview)
{
    const QString font = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_TRUE(QFile::exists(font));
    const QString copy = folder.filePath(QStringLiteral("DejaVuSans.ttf"));
    ASSERT_TRUE(QFile::copy(font, copy));
    // An OpenDocument text whose preview is a blue picture, stored uncompressed.
    const QByteArray picture = TestSupport::filledPng({160, 220}, QColor(0, 0, 220));
    const auto le = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    };
    const QByteArray name = "Thumbnails/thumbnail.png";
    const QByteArray local = le(0x04034b50, 4) + le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4) +
                             le(quint32(picture.size()), 4) + le(quint32(picture.size()), 4) +
                             le(quint32(name.size()), 2) + le(0, 2) + name + picture;
    const QByteArray central = le(0x02014b50, 4) + le(20, 2) + le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(0, 4) +
                               le(quint32(picture.size()), 4) + le(quint32(picture.size()), 4) +
                               le(quint32(name.size()), 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                               le(0, 4) + name;
    const QByteArray end = le(0x06054b50, 4) + le(0, 2) + le(0, 2) + le(1, 2) + le(1, 2) +
                           le(quint32(central.size()), 4) + le(quint32(local.size()), 4) + le(0, 2);
    const QString odt = write(QStringLiteral("report.odt"), local + central + end);

    StickerHost host;
    const Sticker specimen = host.pin(QStringLiteral("document ") + copy);
    const QRect specimenFrame = windowGeometry(specimen.window);
    // A white page with dark letters on it.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shown = crop(specimenFrame);
            int dark = 0;
            for (int y = 0; y < shown.height(); y += 2)
                for (int x = 0; x < shown.width(); x += 2)
                    dark += qGray(shown.pixel(x, y)) < 80;
            return dark > 200;
        },
        timeoutMs));
    screenshot(QStringLiteral("font-specimen"));
    host.send(QStringLiteral("close ") + specimen.id);
    EXPECT_EQ(host.reply(), QStringLiteral("ok"));

    const Sticker office = host.pin(QStringLiteral("document ") + odt);
    EXPECT_TRUE(waitUntil([&] { return isBluish(screen().pixel(windowGeometry(office.window).center())); }, timeoutMs));
    screenshot(QStringLiteral("office-preview"));
}

TEST_F(MediaStickerScenario, BrowseModeOverAWebPageLetsItTakeClicksUntilEscape)
{
    write(QStringLiteral("index.html"),
          "<html><body style='margin:0;background:#ffffff'>"
          "<a href='next.html' style='display:block;height:2000px;background:#00c000'>next</a></body></html>");
    write(QStringLiteral("next.html"), "<html><body style='margin:0;background:#0000dc;height:2000px'></body></html>");
    LocalWebServer server(folder.path());
    ASSERT_TRUE(server.isReady());
    StickerHost host;
    const Sticker sticker = host.pin(QStringLiteral("link ") + server.url(QStringLiteral("index.html")));
    const QRect frame = windowGeometry(sticker.window);
    const QPoint middle = frame.center();
    // Below the middle, where the hint capsule of a single click does not reach.
    const QPoint probe = middle + QPoint(0, 150);
    ASSERT_TRUE(waitUntil([&] { return isGreenish(screen().pixel(probe)); }, timeoutMs));
    const QPoint xy = middle;
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(xy.x()), QString::number(xy.y())});

    // A single click on the passive sticker does not follow the link.
    run(QStringLiteral("xdotool"), {"click", "1"});
    QThread::msleep(1500);
    EXPECT_TRUE(isGreenish(screen().pixel(probe)));

    // A double click browses; now a click follows the link.
    run(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", "80", "1"});
    const QPoint border(middle.x(), frame.top());
    EXPECT_TRUE(waitUntil([&] { return !isGreenish(screen().pixel(border)); }, timeoutMs));
    screenshot(QStringLiteral("link-browse-mode"));
    run(QStringLiteral("xdotool"), {"click", "1"});
    EXPECT_TRUE(waitUntil([&] { return isBluish(screen().pixel(probe)); }, timeoutMs));

    // Escape leaves; the followed page stays.
    run(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return isBluish(screen().pixel(border + QPoint(0, 1))); }, timeoutMs));
}
