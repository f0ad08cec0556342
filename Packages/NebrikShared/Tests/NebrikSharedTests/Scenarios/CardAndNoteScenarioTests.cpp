// Colour, file, code and note stickers as a person meets them on the desktop,
// driven from outside: clicks and keys with xdotool, the clipboard with xclip,
// the file's default application set with xdg-mime, and screenshots.
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TestSupport::run;
using TestSupport::waitUntil;

constexpr int timeoutMs = 30000;

QRect windowGeometry(quint32 window)
{
    const auto result = run(QStringLiteral("xwininfo"), {"-id", QString::number(window)});
    const QString text = QString::fromUtf8(result.out);
    const auto number = [&](const char* label) {
        const QRegularExpression line(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(text).captured(1).toInt();
    };
    if (!text.contains(QLatin1String("IsViewable")))
        return QRect();
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

void click(QPoint at, int repeat = 1)
{
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y())});
    QStringList args{"click"};
    if (repeat > 1)
        args << "--repeat" << QString::number(repeat) << "--delay"
             << "80";
    args << "1";
    run(QStringLiteral("xdotool"), args);
}

QString clipboardText()
{
    return QString::fromUtf8(run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}, 5000).out);
}

QColor screenPixel(const QString& screenshot, QPoint at)
{
    const QImage image(screenshot);
    return image.isNull() ? QColor() : image.pixelColor(at);
}

bool near(QColor a, QColor b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The sticker host of the scenario tests: a sticker manager taking commands.
class Host {
public:
    Host()
    {
        m_process.setProgram(TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/StickerScenarioHost"));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(timeoutMs));
    }
    ~Host()
    {
        m_process.write("quit\n");
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    // Pins one sticker and answers its window once it has drawn.
    quint32 pin(const QString& command)
    {
        m_lastId.clear();
        m_process.write((command + u'\n').toUtf8());
        m_process.waitForBytesWritten(timeoutMs);
        if (!waitUntil([&] { return m_process.canReadLine(); }, timeoutMs))
            return 0;
        const QStringList words = QString::fromUtf8(m_process.readLine()).trimmed().split(u' ');
        EXPECT_EQ(words.value(0), QStringLiteral("pinned")) << words.join(u' ').toStdString();
        m_lastId = words.value(1);
        const quint32 window = words.value(2).toUInt();
        EXPECT_TRUE(waitUntil([&] { return windowGeometry(window).isValid(); }, timeoutMs));
        return window;
    }
    QString lastId() const { return m_lastId; }
    void close(const QString& id)
    {
        m_process.write(("close " + id + u'\n').toUtf8());
        m_process.waitForBytesWritten(timeoutMs);
        EXPECT_TRUE(waitUntil([&] { return m_process.canReadLine(); }, timeoutMs));
        EXPECT_EQ(QString::fromUtf8(m_process.readLine()).trimmed(), QStringLiteral("ok"));
    }

private:
    QProcess m_process;
    QString m_lastId;
};

class CardAndNoteScenario : public ::testing::Test {
protected:
    void SetUp() override { run(QStringLiteral("xdotool"), {"mousemove", "5", "795"}); }
    TestSupport::ScopedHome home;
};

TEST_F(CardAndNoteScenario, AClickOnAColourSwatchPutsItsValueOnTheClipboard)
{
    Host host;
    const quint32 window = host.pin(QStringLiteral("colors #FF8800 #3366CC rgb(40, 160, 90)"));
    ASSERT_NE(window, 0u);
    const QRect frame = windowGeometry(window);
    // Three swatches in one row, once the window is drawn: on a busy machine
    // it may show before its first paint.
    const int cell = frame.width() / 3;
    QColor first;
    QColor second;
    waitUntil(
        [&] {
            const QString shot = TestSupport::takeScreenshot(QStringLiteral("colour-sticker"));
            first = screenPixel(shot, frame.topLeft() + QPoint(cell / 2, 20));
            second = screenPixel(shot, frame.topLeft() + QPoint(cell + cell / 2, 20));
            return near(first, QColor(0xFF, 0x88, 0x00)) && near(second, QColor(0x33, 0x66, 0xCC));
        },
        timeoutMs);
    EXPECT_TRUE(near(first, QColor(0xFF, 0x88, 0x00))) << first.name().toStdString();
    EXPECT_TRUE(near(second, QColor(0x33, 0x66, 0xCC))) << second.name().toStdString();

    click(frame.topLeft() + QPoint(cell / 2, frame.height() / 3));
    EXPECT_TRUE(waitUntil([] { return clipboardText() == QLatin1String("#FF8800"); }, 10000))
        << clipboardText().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("colour-sticker-copied"));
    click(frame.topLeft() + QPoint(cell + cell / 2, frame.height() / 3));
    EXPECT_TRUE(waitUntil([] { return clipboardText() == QLatin1String("#3366CC"); }, 10000));

    // One translucent colour: a single large swatch over the checkerboard, with
    // its rgb() and hsl() lines.
    host.close(host.lastId());
    const quint32 single = host.pin(QStringLiteral("colors rgba(255, 136, 0, 0.5)"));
    ASSERT_NE(single, 0u);
    const QRect singleFrame = windowGeometry(single);
    // Half orange over white and over the grey squares: two different oranges,
    // once drawn.
    QColor overWhite;
    QColor overGrey;
    waitUntil(
        [&] {
            const QString singleShot = TestSupport::takeScreenshot(QStringLiteral("colour-sticker-single"));
            overWhite = screenPixel(singleShot, singleFrame.topLeft() + QPoint(20, 20));
            overGrey = screenPixel(singleShot, singleFrame.topLeft() + QPoint(28, 20));
            return overWhite != overGrey && overWhite.red() > overWhite.blue();
        },
        timeoutMs);
    EXPECT_NE(overWhite, overGrey);
}

TEST_F(CardAndNoteScenario, APinnedPngFileIsACardWithItsThumbnailThatOpensInItsDefaultApplication)
{
    // The file, a recorder as its default application, known to xdg-mime in the
    // test's own XDG folders.
    const QString png = home.path() + QStringLiteral("/holiday.png");
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 160));
    ASSERT_TRUE(picture.save(png));
    const QString record = home.path() + QStringLiteral("/opened.txt");
    const QString recorder = home.path() + QStringLiteral("/recorder.sh");
    ASSERT_TRUE(
        TestSupport::writeFile(recorder,
                               QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(record).toUtf8()));
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString applications = home.dataHome() + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    ASSERT_TRUE(TestSupport::writeFile(applications + QStringLiteral("/stikto-test-recorder.desktop"),
                                       QStringLiteral("[Desktop Entry]\nType=Application\nName=Recorder\n"
                                                      "Exec=%1 %f\nMimeType=image/png;\n")
                                           .arg(recorder)
                                           .toUtf8()));
    const auto set = run(QStringLiteral("xdg-mime"), {"default", "stikto-test-recorder.desktop", "image/png"});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();

    Host host;
    const quint32 window = host.pin(QStringLiteral("file ") + png);
    ASSERT_NE(window, 0u);
    const QRect frame = windowGeometry(window);
    // The thumbnail arrives after the card has first drawn.
    QString shot;
    EXPECT_TRUE(waitUntil(
        [&] {
            shot = TestSupport::takeScreenshot(QStringLiteral("file-card"));
            return near(screenPixel(shot, frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 3)),
                        QColor(200, 40, 160));
        },
        20000));

    click(frame.center(), 2);
    // The shell makes the file before printf writes the line: wait for the line.
    QString opened;
    EXPECT_TRUE(waitUntil(
        [&] {
            opened = QString::fromUtf8(TestSupport::readFile(record));
            return opened.endsWith(u'\n');
        },
        20000));
    EXPECT_EQ(opened.trimmed(), png);
}

TEST_F(CardAndNoteScenario, CodeIsColouredAndANoteIsEditedInPlace)
{
    Host host;
    const quint32 code = host.pin(QStringLiteral(
        "code // Greets the world\\nstruct Greeter {\\n    let name = \"world\"\\n    func greet() -> String {\\n"
        "        return \"Hello, \\(name)!\" + String(0x2A)\\n    }\\n}"));
    ASSERT_NE(code, 0u);
    const QRect codeFrame = windowGeometry(code);
    // Somewhere in the sticker the keyword colour shows (light or dark palette).
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage shot(TestSupport::takeScreenshot(QStringLiteral("code-sticker")));
            const QImage card = shot.copy(codeFrame);
            for (int y = 0; y < card.height(); ++y)
                for (int x = 0; x < card.width(); ++x) {
                    const QColor c = card.pixelColor(x, y);
                    if (near(c, QColor::fromRgbF(0.61f, 0.14f, 0.58f), 30) ||
                        near(c, QColor::fromRgbF(0.91f, 0.2f, 0.54f), 30))
                        return true;
                }
            return false;
        },
        20000));

    host.close(host.lastId());
    const quint32 note = host.pin(QStringLiteral("note Shopping list"));
    ASSERT_NE(note, 0u);
    const QRect noteFrame = windowGeometry(note);
    click(noteFrame.center(), 2);
    const QImage before = QImage(TestSupport::takeScreenshot(QStringLiteral("note-before-edit"))).copy(noteFrame);
    run(QStringLiteral("xdotool"), {"key", "--delay", "60", "End", "Return"});
    run(QStringLiteral("xdotool"), {"type", "--delay", "60", "oat milk"});
    // The typed line shows on the card.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage after = QImage(TestSupport::takeScreenshot(QStringLiteral("note-edited"))).copy(noteFrame);
            const QRect secondLine(10, 30, noteFrame.width() - 20, 30);
            return after.copy(secondLine) != before.copy(secondLine);
        },
        20000));
}

}  // namespace
