// The toolbar's adjustable glyph button as a person meets it: the test
// program's --glyph-button window on the test desktop, driven with xdotool;
// what the program prints for each callback and tooltip.
#include "TestSupport/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

constexpr int kTimeoutMs = 30000;

QString canvasProgram()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikAnnotation/stikto-annotation-canvas");
}

void xdotool(const QStringList& args)
{
    const auto result = run(QStringLiteral("xdotool"), args, 20000);
    ASSERT_TRUE(result.finished && result.exitCode == 0)
        << args.join(' ').toStdString() << ": " << result.err.toStdString();
}

class GlyphButtonScenario : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QFile::exists(canvasProgram())) << canvasProgram().toStdString(); }
    void TearDown() override
    {
        run(QStringLiteral("xdotool"), {"mouseup", "1"});
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Starts the program; the button's centre on the screen.
    std::optional<QPoint> open()
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(canvasProgram(), {"--glyph-button"});
        if (!says(QStringLiteral("ready")))
            return std::nullopt;
        QString id;
        waitUntil(
            [&] {
                id = QString::fromUtf8(run(QStringLiteral("xdotool"),
                                           {"search", "--onlyvisible", "--name", "^stikto-annotation-canvas$"})
                                           .out)
                         .trimmed()
                         .section(u'\n', 0, 0);
                return !id.isEmpty();
            },
            kTimeoutMs);
        if (id.isEmpty())
            return std::nullopt;
        xdotool({"windowactivate", "--sync", id});
        const QString info = QString::fromUtf8(run(QStringLiteral("xwininfo"), {"-id", id}).out);
        static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
            y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
        // The button sits inside margins of 40 and 30 and is 34 square.
        return QPoint(x.match(info).captured(1).toInt() + 57, y.match(info).captured(1).toInt() + 47);
    }
    // Waits for the line among what was printed since the last `forget`.
    bool says(const QString& line)
    {
        return waitUntil(
            [&] {
                m_output += QString::fromUtf8(m_process.readAllStandardOutput());
                return m_output.split(u'\n').contains(line);
            },
            kTimeoutMs);
    }
    // The callbacks printed since the last `forget`, tooltips left out.
    QStringList callbacks()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        QStringList lines = m_output.split(u'\n', Qt::SkipEmptyParts);
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("tooltip")); });
        return lines;
    }
    void forget()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        m_output.clear();
    }
    void moveTo(QPoint at) { xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}); }

    QProcess m_process;
    QString m_output;
};

}  // namespace

TEST_F(GlyphButtonScenario, ClickDragWheelKeysAndTheHoverTooltip)
{
    const auto center = open();
    ASSERT_TRUE(center) << m_output.toStdString();
    moveTo(*center + QPoint(60, 60));
    forget();

    // Hovering shows the caption at once and the value after a second.
    moveTo(*center);
    ASSERT_TRUE(says(QStringLiteral("tooltip Text outline"))) << m_output.toStdString();
    ASSERT_TRUE(says(QStringLiteral("tooltip Text outline: 6"))) << m_output.toStdString();
    const QString shot = TestSupport::takeScreenshot(QStringLiteral("glyph-button-hovered"));
    EXPECT_FALSE(shot.isEmpty());

    xdotool({"click", "1"});
    ASSERT_TRUE(says(QStringLiteral("toggle"))) << m_output.toStdString();
    forget();

    // The keyboard while hovered: arrows step, Shift by ten, 0 resets; other
    // keys pass on.
    xdotool({"key", "Right"});
    xdotool({"key", "shift+Up"});
    xdotool({"key", "minus"});
    xdotool({"key", "a"});
    xdotool({"key", "0"});
    ASSERT_TRUE(says(QStringLiteral("reset"))) << m_output.toStdString();
    EXPECT_EQ(callbacks(), (QStringList{"adjust 1", "adjust 10", "adjust -1", "reset"}));
    forget();

    // A drag up and to the left by equal amounts adjusts nothing and is no
    // click; then 8 points to the right are two steps.
    xdotool({"mousedown", "1"});
    for (int i = 0; i < 3; ++i)
        xdotool({"mousemove_relative", "--", "-4", "-4"});
    for (int i = 0; i < 2; ++i)
        xdotool({"mousemove_relative", "--", "4", "0"});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(says(QStringLiteral("adjust 1"))) << m_output.toStdString();
    moveTo(*center);
    // The release's own tooltip is the last thing the drag prints.
    ASSERT_TRUE(waitUntil([&] { return callbacks().size() >= 2; }, kTimeoutMs));
    EXPECT_EQ(callbacks(), (QStringList{"adjust 1", "adjust 1"})) << m_output.toStdString();
    forget();

    // One wheel notch is one step either way.
    xdotool({"click", "4"});
    xdotool({"click", "5"});
    ASSERT_TRUE(says(QStringLiteral("adjust -1"))) << m_output.toStdString();
    EXPECT_EQ(callbacks(), (QStringList{"adjust 1", "adjust -1"}));
    forget();

    // A double click toggles, then resets.
    xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE(says(QStringLiteral("reset"))) << m_output.toStdString();
    EXPECT_EQ(callbacks(), (QStringList{"toggle", "reset"}));

    moveTo(*center + QPoint(60, 60));
    EXPECT_TRUE(says(QStringLiteral("tooltip hidden"))) << m_output.toStdString();
}
