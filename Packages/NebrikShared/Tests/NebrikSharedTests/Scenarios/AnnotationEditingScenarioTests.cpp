// Editing in the annotation editor window as a person does it: the editor's
// test program (stikto-annotation-editor) on the test desktop, keys and clicks
// from xdotool, pictures from xclip, and the PNG it writes on Return read back.
// The picture carries a green mark at its top-left corner and a blue one at its
// bottom-right, so a screenshot tells where the canvas shows it.
#include "Scenarios/WatchedProgram.h"
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

constexpr int kTimeoutMs = 30000;
const QColor kGrey(120, 120, 120);
const QColor kGreen(0, 160, 0);
const QColor kBlue(0, 0, 200);

QString editorProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/stikto-annotation-editor");
}

QString dragSourceProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/StiktoApp/stikto-drag-source");
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, 20000);
    ASSERT_TRUE(result.finished && result.exitCode == 0)
        << args.join(' ').toStdString() << ": " << result.err.toStdString();
}

// Puts a file on the clipboard through xclip, and waits until xclip's
// background copy owns the selection: its first process ends before that.
::testing::AssertionResult offerOnClipboard(const QString& type, const QString& file)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", type, "-i", file});
    if (!xclip.waitForFinished(10000))
        return ::testing::AssertionFailure() << "xclip did not start";
    const bool offered = waitUntil(
        [&] {
            const auto targets = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o", "-t", "TARGETS"}, 5000);
            return targets.finished && targets.out.split('\n').contains(type.toUtf8());
        },
        kTimeoutMs);
    return offered ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "nothing offers " << type.toStdString();
}

bool isRed(QColor c)
{
    return c.red() > 200 && c.green() < 110 && c.blue() < 110;
}

// The area of the pixels that match.
QRect areaOf(const QImage& image, const std::function<bool(QColor)>& match)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y)))
                area |= QRect(x, y, 1, 1);
    return area;
}

class AnnotationEditingScenario : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QFile::exists(editorProgram())) << editorProgram().toStdString(); }
    void TearDown() override { run(QStringLiteral("xdotool"), {"mouseup", "1"}); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Opens the editor on a grey 400 × 300 picture and finds the picture on screen.
    bool open()
    {
        QImage input(400, 300, QImage::Format_RGB32);
        input.fill(kGrey);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                input.setPixelColor(x, y, kGreen);
                input.setPixelColor(390 + x, 290 + y, kBlue);
            }
        m_input = input;
        EXPECT_TRUE(input.save(path(QStringLiteral("input.png"))));
        QFile::remove(path(QStringLiteral("out.png")));
        m_editor.start(editorProgram(), {path(QStringLiteral("input.png")), path(QStringLiteral("out.png"))});
        if (!m_editor.says(QStringLiteral("ready ")))
            return false;
        m_window = m_editor.line(QStringLiteral("ready ")).mid(6).trimmed();
        xdotool({"windowactivate", "--sync", m_window});
        // Where the canvas shows the picture: from its two marks, once two
        // screenshots in a row agree (a slow editor may still be placing its
        // window or fitting the picture when the marks first show).
        QRect green, blue;
        const bool found = waitUntil(
            [&] {
                const QImage screen(TestSupport::takeScreenshot(QStringLiteral("annotation-editing-open")));
                const QRect lastGreen = green, lastBlue = blue;
                green = areaOf(screen, [](QColor c) { return c == kGreen; });
                blue = areaOf(screen, [](QColor c) { return c == kBlue; });
                return green.isValid() && blue.isValid() && green == lastGreen && blue == lastBlue;
            },
            kTimeoutMs);
        if (!found)
            return false;
        m_origin = green.topLeft();
        m_scale = double(blue.right() + 1 - green.left()) / 400.0;
        return true;
    }
    // The screen point of an image point.
    QPoint screen(QPointF image) const
    {
        return m_origin + QPoint(int(std::lround(image.x() * m_scale)), int(std::lround(image.y() * m_scale)));
    }
    void moveTo(QPoint at) { xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}); }
    void click(QPointF image)
    {
        moveTo(screen(image));
        xdotool({"click", "1"});
    }
    void drag(QPointF from, QPointF to)
    {
        moveTo(screen(from));
        xdotool({"mousedown", "1"});
        for (int i = 1; i <= 8; ++i)
            moveTo(screen(from + (to - from) * i / 8));
        xdotool({"mouseup", "1"});
    }
    void key(const QString& name) { xdotool({"key", name}); }
    // Return finishes the editor with a copy; its PNG is read back.
    QImage finish()
    {
        key(QStringLiteral("Return"));
        EXPECT_TRUE(m_editor.says(QStringLiteral("finished "))) << m_editor.output().toStdString();
        return written();
    }
    // The PNG the editor wrote when it finished.
    QImage written()
    {
        const QImage out = QImage(path(QStringLiteral("out.png"))).convertToFormat(QImage::Format_RGB32);
        // Kept for whoever looks at what the editor wrote.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        out.save(TestSupport::screenshotDir() + QStringLiteral("/annotation-editing-") +
                 QString::fromLatin1(test->name()) + QStringLiteral(".png"));
        return out;
    }
    // The pixels of the written picture that differ from the input.
    int changedPixels(const QImage& out) const
    {
        const QImage input = m_input.convertToFormat(QImage::Format_RGB32);
        if (out.size() != input.size())
            return -1;
        int count = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                count += out.pixel(x, y) != input.pixel(x, y) ? 1 : 0;
        return count;
    }
    // `compare -metric AE`: the number of pixels that differ from the input.
    QString differingPixels()
    {
        const auto result = run(QStringLiteral("compare"), {"-metric", "AE", path(QStringLiteral("input.png")),
                                                            path(QStringLiteral("out.png")), "null:"});
        return QString::fromUtf8(result.err).trimmed();
    }

    QTemporaryDir m_dir;
    WatchedProgram m_editor{kTimeoutMs};
    QString m_window;
    QImage m_input;
    QPoint m_origin;
    double m_scale = 1;
};

TEST_F(AnnotationEditingScenario, TypedTextIsDrawnRedWithItsOutline)
{
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    key(QStringLiteral("t"));
    click({100, 150});
    xdotool({"type", "--delay", "60", "Hello"});
    key(QStringLiteral("Return"));
    const QImage out = finish();
    ASSERT_EQ(out.size(), QSize(400, 300));
    // The glyphs: red, within the line that starts at the click.
    const QRect red = areaOf(out, isRed);
    ASSERT_TRUE(red.isValid());
    EXPECT_GE(red.left(), 98);
    EXPECT_LE(red.left(), 110);
    EXPECT_GT(red.width(), 60);
    EXPECT_LT(red.width(), 160);
    EXPECT_GE(red.top(), 110);
    EXPECT_LE(red.bottom(), 185);
    // The outline of red text is near white; the picture has none.
    const QRect light = areaOf(out, [](QColor c) { return c.red() > 215 && c.green() > 215 && c.blue() > 215; });
    ASSERT_TRUE(light.isValid());
    EXPECT_TRUE(red.adjusted(-4, -4, 4, 4).contains(light)) << "the outline hugs the glyphs";
}

TEST_F(AnnotationEditingScenario, TextEndedWithEscapeLeavesThePictureAsItWas)
{
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    key(QStringLiteral("t"));
    click({100, 150});
    xdotool({"type", "--delay", "60", "Hello"});
    key(QStringLiteral("Escape"));
    const QImage out = finish();
    EXPECT_EQ(changedPixels(out), 0);
    EXPECT_EQ(differingPixels(), QStringLiteral("0"));
}

TEST_F(AnnotationEditingScenario, ThreeBadgesAreNumberedOneTwoThree)
{
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    key(QStringLiteral("n"));
    for (const QPointF at : {QPointF(80, 150), QPointF(200, 150), QPointF(320, 150)})
        click(at);
    moveTo(screen({200, 260}));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("annotation-editing-badges")).isEmpty());
    const QImage out = finish();
    // Three red discs at the clicks, each with a white label inside.
    for (const int x : {80, 200, 320}) {
        const QRect disc = areaOf(out.copy(x - 40, 110, 80, 80), isRed);
        ASSERT_TRUE(disc.isValid()) << x;
        EXPECT_NEAR(disc.center().x() + x - 40, x, 3) << x;
        EXPECT_NEAR(disc.center().y() + 110, 150, 3) << x;
        const QRect label =
            areaOf(out.copy(x - 12, 138, 24, 24), [](QColor c) { return c.red() > 230 && c.green() > 230; });
        EXPECT_TRUE(label.isValid()) << x;
    }
    // Their labels differ: 1, 2 and 3 are not drawn alike.
    const auto label = [&](int x) { return out.copy(x - 12, 138, 24, 24); };
    EXPECT_NE(label(80), label(200));
    EXPECT_NE(label(200), label(320));
}

TEST_F(AnnotationEditingScenario, ARectangleUndoneLeavesThePictureAsItWas)
{
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    key(QStringLiteral("r"));
    drag({100, 100}, {250, 200});
    key(QStringLiteral("ctrl+z"));
    const QImage out = finish();
    EXPECT_EQ(changedPixels(out), 0);
    EXPECT_EQ(differingPixels(), QStringLiteral("0"));
}

TEST_F(AnnotationEditingScenario, PastedCopiesLand16And32PixelsOn)
{
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    key(QStringLiteral("r"));
    drag({100, 80}, {200, 220});
    key(QStringLiteral("ctrl+c"));
    key(QStringLiteral("ctrl+v"));
    key(QStringLiteral("ctrl+v"));
    const QImage out = finish();
    // Along a row that crosses all three left edges, and down a column that
    // crosses all three top edges: strokes centred 16 and 32 pixels on.
    const auto strokeCentres = [&](bool row, int at, int from, int to) {
        QList<double> centres;
        std::optional<int> runStart;
        for (int i = from; i <= to; ++i) {
            const bool red = i < to && isRed(row ? out.pixelColor(i, at) : out.pixelColor(at, i));
            if (red && !runStart)
                runStart = i;
            if (!red && runStart) {
                centres.append((*runStart + i - 1) / 2.0);
                runStart.reset();
            }
        }
        return centres;
    };
    for (const QList<double>& centres : {strokeCentres(true, 160, 80, 150), strokeCentres(false, 170, 60, 130)}) {
        ASSERT_EQ(centres.size(), 3) << centres.size();
        EXPECT_NEAR(centres.at(1) - centres.at(0), 16, 0.5);
        EXPECT_NEAR(centres.at(2) - centres.at(0), 32, 0.5);
    }
}

TEST_F(AnnotationEditingScenario, APictureFromAnotherProgramIsPastedAtTheCentre)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(QColor(230, 200, 20));
    ASSERT_TRUE(picture.save(path(QStringLiteral("picture.png"))));
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    ASSERT_TRUE(offerOnClipboard(QStringLiteral("image/png"), path(QStringLiteral("picture.png"))));
    // The pointer off the picture: the document's centre.
    moveTo(screen({-30, -30}));
    key(QStringLiteral("ctrl+v"));
    const QImage out = finish();
    EXPECT_EQ(areaOf(out, [](QColor c) { return c == QColor(230, 200, 20); }), QRect(100, 100, 200, 100));
}

TEST_F(AnnotationEditingScenario, ALargePictureFromAnotherProgramComesDownToTheDocumentsLimit)
{
    // 1000 × 500, yellow on the left and blue on the right, into a 400 × 300
    // document: brought down to 800 × 400 as it decodes, shown at 200 × 100.
    QImage picture(1000, 500, QImage::Format_RGB32);
    picture.fill(QColor(20, 120, 230));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < 500; ++x)
            picture.setPixel(x, y, qRgb(230, 200, 20));
    ASSERT_TRUE(picture.save(path(QStringLiteral("large.png"))));
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    ASSERT_TRUE(offerOnClipboard(QStringLiteral("image/png"), path(QStringLiteral("large.png"))));
    moveTo(screen({-30, -30}));
    key(QStringLiteral("ctrl+v"));
    const QImage out = finish();
    const QRect yellow = areaOf(out, [](QColor c) { return c == QColor(230, 200, 20); });
    const QRect blue = areaOf(out, [](QColor c) { return c == QColor(20, 120, 230); });
    EXPECT_EQ(QRect(yellow.left(), yellow.top(), 1, yellow.height()), QRect(100, 100, 1, 100));
    EXPECT_EQ(QRect(blue.right(), blue.top(), 1, blue.height()), QRect(299, 100, 1, 100));
    // The two halves meet in the middle, at most one pixel blended.
    EXPECT_NEAR(yellow.right(), 199, 1);
    EXPECT_NEAR(blue.left(), 200, 1);
}

TEST_F(AnnotationEditingScenario, HostileClipboardsPasteNothingAndHoldNothingUp)
{
    // A PNG whose header promises 30000 × 30000 pixels of nothing.
    const auto result = run(
        QStringLiteral("python3"),
        {"-c",
         "import zlib,struct,sys\n"
         "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d)&0xffffffff)\n"
         "w=h=30000\n"
         "c=zlib.compressobj(9); row=b'\\0'*(w+1); z=b''.join(c.compress(row) for _ in range(h))+c.flush()\n"
         "open(sys.argv[1],'wb').write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',w,h,8,0,0,0,0))"
         "+chunk(b'IDAT',z)+chunk(b'IEND',b''))\n",
         path(QStringLiteral("bomb.png"))},
        120000);
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    ASSERT_TRUE(TestSupport::makeFifo(path(QStringLiteral("fifo"))));

    const struct {
        const char* name;
        QString type;
        QString file;  // xclip's input
        QByteArray inline_;
    } cases[] = {
        {"bomb", QStringLiteral("image/png"), path(QStringLiteral("bomb.png")), {}},
        {"/dev/zero", QStringLiteral("text/uri-list"), {}, "file:///dev/zero\n"},
        {"FIFO", QStringLiteral("text/uri-list"), {}, "file://" + path(QStringLiteral("fifo")).toUtf8() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open()) << m_editor.output().toStdString();
        QString input = c.file;
        if (input.isEmpty()) {
            input = path(QStringLiteral("list.txt"));
            ASSERT_TRUE(TestSupport::writeFile(input, c.inline_));
        }
        ASSERT_TRUE(offerOnClipboard(c.type, input));
        moveTo(screen({200, 150}));
        // The editor takes its keys in order: the Return after the paste is
        // answered only once the paste is done. Both keys go at once, and the
        // wait for the answer is timed from then, less the time the editor's
        // main thread and this one waited for a CPU meanwhile (which a loaded
        // machine adds): what is left is the time the paste held the editor up.
        const qint64 editor = m_editor.processId();
        xdotool({"key", "ctrl+v", "Return"});
        const double editorBefore = TestSupport::cpuWaitMs(editor), ownBefore = TestSupport::cpuWaitMs(0);
        double waited = 0;
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(waitUntil(
            [&] {
                // Read while the editor still runs: it ends once it has answered.
                if (const double now = TestSupport::cpuWaitMs(editor); now > 0)
                    waited = now - editorBefore + TestSupport::cpuWaitMs(0) - ownBefore;
                return m_editor.says(QStringLiteral("finished "), 0);
            },
            kTimeoutMs))
            << m_editor.output().toStdString();
        const double held = double(timer.elapsed()) - waited;
        std::printf("%s: held the editor up %.0f ms (%.0f ms waiting for a CPU)\n", c.name, held, waited);
        EXPECT_LT(held, 1000);
        const QImage out = written();
        EXPECT_EQ(changedPixels(out), 0) << "nothing inserted";
        m_editor.stop();
    }
}

TEST_F(AnnotationEditingScenario, ADroppedPictureLandsAtTheDropPoint)
{
    ASSERT_TRUE(QFile::exists(dragSourceProgram()));
    ASSERT_TRUE(open()) << m_editor.output().toStdString();
    QImage dropped(60, 40, QImage::Format_RGB32);
    dropped.fill(QColor(20, 40, 220));
    ASSERT_TRUE(dropped.save(path(QStringLiteral("dropped.png"))));
    WatchedProgram source{kTimeoutMs};
    source.start(dragSourceProgram(), {"--at", "20,20", "--file", path(QStringLiteral("dropped.png"))});
    ASSERT_TRUE(source.says(QStringLiteral("ready")));
    xdotool({"mousemove", "90", "65"});
    xdotool({"mousedown", "1"});
    ASSERT_TRUE(source.says(QStringLiteral("dragging")));
    const QPoint target = screen({150, 120});
    // The source tells the target a new position only once the last one is
    // answered, so under load the drop can carry the position before the
    // last: that one is a point away from the target too.
    for (const QPoint step : {QPoint(200, 200), target - QPoint(10, 10), target - QPoint(1, 1), target})
        moveTo(step);
    EXPECT_TRUE(source.says(QStringLiteral("action copy"))) << source.output().toStdString();
    EXPECT_TRUE(nudgeUntilDragHeard(m_editor, target, [&](QPoint step) { moveTo(step); }))
        << m_editor.output().toStdString();
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(source.says(QStringLiteral("finished copy"))) << source.output().toStdString();
    xdotool({"windowactivate", "--sync", m_window});
    const QImage out = finish();
    const QRect area = areaOf(out, [](QColor c) { return c == QColor(20, 40, 220); });
    EXPECT_EQ(area.size(), QSize(60, 40));
    EXPECT_LE((area.center() - QPoint(150, 120)).manhattanLength(), 4) << area.x() << "," << area.y();
}

}  // namespace
