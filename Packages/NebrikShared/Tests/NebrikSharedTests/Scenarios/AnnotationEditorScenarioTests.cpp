// The annotation editor window as a person meets it: the editor's test program
// (stikto-annotation-editor) on the test desktop, driven with xdotool, its
// windows read with xwininfo, and the PNG it writes read back.
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

constexpr int kTimeoutMs = 30000;

QString editorProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/stikto-annotation-editor");
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, 20000);
    ASSERT_TRUE(result.finished && result.exitCode == 0)
        << args.join(' ').toStdString() << ": " << result.err.toStdString();
}

QRect windowRect(const QString& id)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", id}).out);
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
        y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")), w(QStringLiteral("Width:\\s+(\\d+)")),
        h(QStringLiteral("Height:\\s+(\\d+)"));
    return QRect(x.match(info).captured(1).toInt(), y.match(info).captured(1).toInt(),
                 w.match(info).captured(1).toInt(), h.match(info).captured(1).toInt());
}

bool near(QRgb pixel, QColor want, int tolerance = 2)
{
    return std::abs(qRed(pixel) - want.red()) <= tolerance && std::abs(qGreen(pixel) - want.green()) <= tolerance &&
           std::abs(qBlue(pixel) - want.blue()) <= tolerance;
}

bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

const QColor kRed(255, 59, 48);

class AnnotationEditorScenario : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QFile::exists(editorProgram())) << editorProgram().toStdString(); }
    void TearDown() override
    {
        run(QStringLiteral("xdotool"), {"mouseup", "1"});
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Starts the program on a white picture and waits for its window.
    bool open(QSize size = {400, 300})
    {
        QImage white(size, QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_TRUE(white.save(path(QStringLiteral("white.png"))));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(editorProgram(), {path(QStringLiteral("white.png")), path(QStringLiteral("out.png"))});
        if (!says(QStringLiteral("ready"), true))
            return false;
        m_window = m_lines.filter(QRegularExpression(QStringLiteral("^ready "))).last().mid(6);
        return true;
    }
    void readOutput()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        m_lines = m_output.split(u'\n', Qt::SkipEmptyParts);
        // Only lines not read before: a rebuilt row reports its controls anew.
        const int complete = m_output.endsWith(u'\n') ? int(m_lines.size()) : int(m_lines.size()) - 1;
        for (; m_parsed < complete; ++m_parsed) {
            const QString& line = m_lines[m_parsed];
            const QStringList parts = line.split(u' ');
            if (parts.size() == 6 && parts[0] == u"control")
                m_controls.insert(parts[1],
                                  QRect(parts[2].toInt(), parts[3].toInt(), parts[4].toInt(), parts[5].toInt()));
        }
    }
    // Waits for a line (or, with `prefix`, a line beginning so).
    bool says(const QString& line, bool prefix = false, int timeoutMs = kTimeoutMs)
    {
        return waitUntil(
            [&] {
                readOutput();
                for (const QString& l : std::as_const(m_lines))
                    if (prefix ? l.startsWith(line) : l == line)
                        return true;
                return false;
            },
            timeoutMs);
    }
    bool ended(int timeoutMs = kTimeoutMs)
    {
        const bool done = waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        readOutput();
        return done;
    }
    QRect control(const QString& name)
    {
        waitUntil(
            [&] {
                readOutput();
                return m_controls.contains(name);
            },
            kTimeoutMs);
        return m_controls.value(name);
    }
    void forgetControls() { m_controls.clear(); }
    void moveTo(QPoint at) { xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}); }
    void click(QPoint at)
    {
        moveTo(at);
        xdotool({"click", "1"});
    }
    void drag(QPoint from, QPoint to)
    {
        moveTo(from);
        xdotool({"mousedown", "1"});
        for (int i = 1; i <= 8; ++i)
            moveTo(from + (to - from) * i / 8);
        xdotool({"mouseup", "1"});
    }
    void activate() { xdotool({"windowactivate", "--sync", m_window}); }
    void key(const QString& name) { xdotool({"key", "--window", m_window, name}); }
    // A key that ends the editor: its window may be gone before xdotool sends
    // the key's release, which X then refuses with BadWindow.
    void finishingKey(const QString& name)
    {
        const auto result = run(QStringLiteral("xdotool"), {"key", "--window", m_window, name}, 20000);
        ASSERT_TRUE(result.finished);
        if (result.exitCode != 0) {
            ASSERT_TRUE(result.err.contains("BadWindow")) << result.err.toStdString();
        }
    }
    QImage written() const { return QImage(path(QStringLiteral("out.png"))); }

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_output;
    QStringList m_lines;
    QHash<QString, QRect> m_controls;
    int m_parsed = 0;
    QString m_window;
};

}  // namespace

TEST_F(AnnotationEditorScenario, RectangleDrawnAndCopiedWithReturn)
{
    ASSERT_TRUE(open()) << m_output.toStdString();
    activate();
    const QRect canvas = control(QStringLiteral("canvas"));
    ASSERT_FALSE(canvas.isEmpty()) << m_output.toStdString();
    key(QStringLiteral("r"));
    const QPoint centre = canvas.center();
    drag(centre - QPoint(120, 80), centre + QPoint(120, 80));
    TestSupport::takeScreenshot(QStringLiteral("annotation-editor-rectangle"));
    finishingKey(QStringLiteral("Return"));
    ASSERT_TRUE(says(QStringLiteral("finished copy"))) << m_output.toStdString();
    ASSERT_TRUE(ended());
    EXPECT_EQ(m_process.exitCode(), 0);
    const QImage out = written();
    ASSERT_EQ(out.size(), QSize(400, 300));
    // Along the middle row: white, the rectangle's red left edge, white inside.
    const int y = 150;
    int edge = -1;
    for (int x = 0; x < 200 && edge < 0; ++x)
        if (near(out.pixel(x, y), kRed))
            edge = x;
    ASSERT_GT(edge, 10) << "no red edge on the middle row";
    EXPECT_TRUE(isWhite(out.pixel(edge - 8, y))) << "white outside";
    EXPECT_TRUE(isWhite(out.pixel(200, y))) << "white inside";
    EXPECT_TRUE(isWhite(out.pixel(3, 3)));
    EXPECT_TRUE(isWhite(out.pixel(396, 296)));
}

TEST_F(AnnotationEditorScenario, HoveringAToolMapsTheBubbleAboveIt)
{
    ASSERT_TRUE(open()) << m_output.toStdString();
    const QRect button = control(QStringLiteral("tool.rectangle"));
    ASSERT_FALSE(button.isEmpty());
    moveTo(button.center() + QPoint(0, 3));
    moveTo(button.center());
    QString bubble;
    ASSERT_TRUE(waitUntil(
        [&] {
            bubble =
                QString::fromUtf8(
                    run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Rectangle \\(R\\)$"}).out)
                    .trimmed();
            return !bubble.isEmpty();
        },
        kTimeoutMs));
    const QRect frame = windowRect(bubble.split(u'\n').first());
    EXPECT_NEAR(frame.center().x(), button.center().x(), 2);
    EXPECT_NEAR(frame.bottom() + 1, button.top() - 11, 2) << "11 points over the button";
    const QString state = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", bubble.split(u'\n').first()}).out);
    EXPECT_TRUE(state.contains(QStringLiteral("Override Redirect State: yes")));
    TestSupport::takeScreenshot(QStringLiteral("annotation-editor-tooltip"));
    // Leaving the button takes the bubble away.
    moveTo(button.center() + QPoint(0, 200));
    EXPECT_TRUE(waitUntil(
        [&] {
            return run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Rectangle \\(R\\)$"})
                .out.trimmed()
                .isEmpty();
        },
        kTimeoutMs));
}

TEST_F(AnnotationEditorScenario, MosaicAndWatermarkToolsShowTheirRows)
{
    ASSERT_TRUE(open()) << m_output.toStdString();
    const QRect mosaic = control(QStringLiteral("tool.mosaic"));
    const QRect watermark = control(QStringLiteral("tool.watermark"));
    forgetControls();
    click(mosaic.center());
    const QRect intensity = control(QStringLiteral("intensitySlider"));
    EXPECT_FALSE(intensity.isEmpty()) << m_output.toStdString();
    EXPECT_FALSE(control(QStringLiteral("effectShadow")).isEmpty());
    EXPECT_FALSE(m_controls.contains(QStringLiteral("widthSlider")));
    moveTo(QPoint(5, 5));
    TestSupport::takeScreenshot(QStringLiteral("annotation-editor-mosaic-row"));
    forgetControls();
    click(watermark.center());
    EXPECT_FALSE(control(QStringLiteral("watermarkOpacitySlider")).isEmpty()) << m_output.toStdString();
    EXPECT_FALSE(control(QStringLiteral("watermarkOutline")).isEmpty());
    moveTo(QPoint(5, 5));
    TestSupport::takeScreenshot(QStringLiteral("annotation-editor-watermark-row"));
}

TEST_F(AnnotationEditorScenario, WidthSliderDragMakesTheNextLineWider)
{
    ASSERT_TRUE(open()) << m_output.toStdString();
    activate();
    const QRect canvas = control(QStringLiteral("canvas"));
    click(control(QStringLiteral("tool.line")).center());
    const QRect width = control(QStringLiteral("widthSlider"));
    ASSERT_FALSE(width.isEmpty()) << m_output.toStdString();
    const QPoint centre = canvas.center();
    drag(centre + QPoint(-150, -80), centre + QPoint(150, -80));
    // The new line stays selected and would take the width too: let it go.
    key(QStringLiteral("Escape"));
    // The knob stands for the line's width (8 of 1…50) on a 110-point track.
    const QPoint knob(width.left() + 8 + int(7.0 / 49 * (110 - 16)), width.center().y());
    drag(knob, QPoint(width.left() + 125, width.center().y()));
    drag(centre + QPoint(-150, 80), centre + QPoint(150, 80));
    TestSupport::takeScreenshot(QStringLiteral("annotation-editor-wider-line"));
    activate();
    finishingKey(QStringLiteral("Return"));
    ASSERT_TRUE(says(QStringLiteral("finished copy"))) << m_output.toStdString();
    ASSERT_TRUE(ended());
    const QImage out = written();
    ASSERT_EQ(out.size(), QSize(400, 300));
    // The red pixels of each line in the middle column.
    int upper = 0, lower = 0;
    for (int y = 0; y < 300; ++y) {
        if (!near(out.pixel(200, y), kRed, 6))
            continue;
        (y < 150 ? upper : lower) += 1;
    }
    EXPECT_GT(upper, 2);
    EXPECT_GT(lower, upper * 3) << "upper " << upper << ", lower " << lower;
}

TEST_F(AnnotationEditorScenario, CancelSaysCancelledAndTheCloseButtonSaysNothing)
{
    ASSERT_TRUE(open()) << m_output.toStdString();
    click(control(QStringLiteral("action.cancel")).center());
    ASSERT_TRUE(ended());
    EXPECT_TRUE(m_lines.contains(QStringLiteral("cancelled"))) << m_output.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.png"))));

    m_output.clear();
    m_lines.clear();
    m_controls.clear();
    m_parsed = 0;
    ASSERT_TRUE(open()) << m_output.toStdString();
    // The title bar's close button, at the right end of the window manager's frame.
    const QString extents =
        QString::fromUtf8(run(QStringLiteral("xprop"), {"-id", m_window, "_NET_FRAME_EXTENTS"}).out);
    static const QRegularExpression numbers(QStringLiteral("(\\d+), (\\d+), (\\d+), (\\d+)"));
    const auto match = numbers.match(extents);
    ASSERT_TRUE(match.hasMatch()) << extents.toStdString();
    const int right = match.captured(2).toInt(), top = match.captured(3).toInt();
    const QRect client = windowRect(m_window);
    const QPoint close(client.right() + right - top / 2 - 1, client.top() - top / 2);
    click(close);
    ASSERT_TRUE(ended()) << "closing the window ends the program";
    for (const QString& line : std::as_const(m_lines))
        EXPECT_TRUE(line.startsWith(u"control ") || line.startsWith(u"ready ")) << line.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.png"))));
}
