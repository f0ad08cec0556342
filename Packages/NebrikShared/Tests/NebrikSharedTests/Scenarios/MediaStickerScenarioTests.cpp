// Stickers of live content on the virtual desktop: PDF pages, video, audio with
// its waveform, web pages and browse mode, pinned through the sticker manager of
// the host program and checked from outside: ImageMagick screenshots, xdotool
// for pointer and keys, pactl for the sound server, /proc for what the host has
// mapped and how much memory it holds.
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

// Generous: the desktop shares the machine with builds.
constexpr int timeoutMs = 40000;

const QStringList heavyLibraries{QStringLiteral("libQt6Pdf"), QStringLiteral("libQt6Multimedia"),
                                 QStringLiteral("libQt6WebEngineCore")};

QString hex(quint32 id)
{
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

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

void screenshot(const QString& name)
{
    const QString path = TestSupport::takeScreenshot(name);
    EXPECT_FALSE(path.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(path));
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

struct Sticker {
    QString id;
    quint32 window = 0;
};

// The host program: a sticker manager taking commands on its standard input.
class StickerHost {
public:
    explicit StickerHost(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProgram(TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/StickerScenarioHost"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(timeoutMs));
    }
    ~StickerHost()
    {
        send(QStringLiteral("quit"));
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    void send(const QString& line)
    {
        m_process.write((line + u'\n').toUtf8());
        m_process.waitForBytesWritten(timeoutMs);
    }

    QString reply(int timeout = timeoutMs)
    {
        if (!waitUntil([&] { return m_process.canReadLine(); }, timeout))
            return QStringLiteral("no answer");
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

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
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_process.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no maps)")};
        const QString text = QString::fromUtf8(maps.readAll());
        QStringList found;
        for (const QString& library : heavyLibraries)
            if (text.contains(library))
                found << library;
        return found;
    }

    qint64 residentKilobytes() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        static const QRegularExpression rss(QStringLiteral("VmRSS:\\s*(\\d+) kB"));
        return rss.match(QString::fromUtf8(status.readAll())).captured(1).toLongLong();
    }

    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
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
    run(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", "80", "1"});
    // The accent border replaces the page's red along the top edge.
    EXPECT_TRUE(waitUntil([&] { return screen().pixel(border) != passiveBorder; }, timeoutMs));
    EXPECT_FALSE(isReddish(screen().pixel(border)));
    screenshot(QStringLiteral("pdf-browse-mode"));

    run(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return screen().pixel(border) == passiveBorder; }, timeoutMs));
}
