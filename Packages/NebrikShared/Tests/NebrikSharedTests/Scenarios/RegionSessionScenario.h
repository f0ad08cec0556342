#pragma once
// The region-session scenarios' fixture: two monitors, a private home, the
// capture harness started over D-Bus, the pointer driven with xdotool and the
// screen grabbed with ImageMagick.
#include "CaptureHarnessProcess.h"

#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace CaptureScenario {

using TestSupport::run;

inline QString hex(uint32_t window)
{
    return QStringLiteral("0x") + QString::number(window, 16);
}

class RegionSessionScenario : public ::testing::Test {
protected:
    void launch(const QStringList& arguments = {}, const QStringList& environment = {})
    {
        ASSERT_TRUE(monitors.ready);
        harness = std::make_unique<Harness>(home, environment);
        harness->start(arguments);
        ASSERT_TRUE(harness->waitForEvent(QStringLiteral("ready"))) << "no ready line";
    }
    QString start(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // Starts a session and waits until the overlay under the pointer is on screen.
    QString startShown(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const QString id = start(mode, options);
        EXPECT_TRUE(harness->waitForEvent(QStringLiteral("shown"), id)) << mode.toStdString();
        return id;
    }
    // A scroll session that gives only what it picked, as a `region` result.
    QString startPicking() { return startShown(QStringLiteral("scroll"), QStringLiteral("{'pickOnly': <true>}")); }
    // The scroll capture a pick started: its `shown` line, then cancelled.
    std::optional<QJsonObject> capturing(const QString& id)
    {
        const std::optional<QJsonObject> shown = harness->waitFor([&](const QJsonObject& o) {
            return o.value(QStringLiteral("id")).toString() == id &&
                   o.value(QStringLiteral("what")).toString() == QStringLiteral("scroll");
        });
        callHarness(QStringLiteral("Cancel"));
        const std::optional<QJsonObject> end = resultOf(id);
        EXPECT_TRUE(end && end->value(QStringLiteral("result")).toString() == QStringLiteral("cancelled"));
        return shown;
    }
    std::optional<QJsonObject> resultOf(const QString& id)
    {
        return harness->waitForEvent(QStringLiteral("result"), id);
    }
    QString root(const char* name)
    {
        const QString path = grabRoot(dir.path(), QString::fromLatin1(name));
        EXPECT_FALSE(path.isEmpty());
        return path;
    }
    void xdotool(const QStringList& args)
    {
        ASSERT_TRUE(CaptureScenario::xdotool(args)) << args.join(u' ').toStdString();
    }
    void moveTo(QPoint p) { xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }
    void drag(QPoint from, QPoint to)
    {
        const QPoint mid = (from + to) / 2;
        xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                 QString::number(mid.x()), QString::number(mid.y()), QStringLiteral("mousemove"),
                 QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    void click(QPoint at, int button = 1)
    {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                 QString::number(button)});
    }
    QString log()
    {
        return QString::fromUtf8(TestSupport::readFile(
            home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/screenshot-diagnostics.log")));
    }
    // Windows of the harness that are mapped (xdotool's view): none between sessions.
    QStringList visibleHarnessWindows()
    {
        const auto r =
            run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--class"), QStringLiteral("stikto-capture-harness")});
        return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits until none of them is mapped; those still mapped.
    std::string stillMapped()
    {
        TestSupport::waitUntil([&] { return visibleHarnessWindows().isEmpty(); }, timeoutMs);
        return visibleHarnessWindows().join(u' ').toStdString();
    }

    // A fixture window at (60, 200) showing `words` in bold black on white,
    // 520 × 160; its body on screen.
    QRect showWords(const QString& words)
    {
        const QString picture = dir.filePath(QStringLiteral("words.png"));
        QImage image(520, 160, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(64);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, words);
        painter.end();
        EXPECT_TRUE(image.save(picture));
        wordsFixture =
            std::make_unique<Fixture>(QStringList{QStringLiteral("--geometry"), QStringLiteral("520x160+60+200"),
                                                  QStringLiteral("image"), picture});
        EXPECT_NE(wordsFixture->window, 0u);
        return windowGeometry({QStringLiteral("-id"), hex(wordsFixture->window)}).value_or(QRect());
    }

    // Two Spanish sentences, black on white, 560 × 150, written as a PNG.
    static void showSpanishPicture(const QString& path)
    {
        QImage image(560, 150, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(20, 20, 520, 50), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("El perro come pan."));
        painter.drawText(QRect(20, 80, 520, 50), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("La casa es grande."));
        painter.end();
        EXPECT_TRUE(image.save(path));
    }

    Monitors monitors{{QStringLiteral("640x800+0+0"), QStringLiteral("640x800+640+0")}};
    std::unique_ptr<Fixture> wordsFixture;
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    std::unique_ptr<Harness> harness;
};

inline QRect rectOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QRect(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt());
}

// The clipboard's PNG written to a file of the folder; its path (empty when none could be read).
inline QString clipboardPng(const QString& folder, const QString& name)
{
    const QString path = folder + u'/' + name;
    const auto r =
        run(QStringLiteral("bash"),
            {QStringLiteral("-c"), QStringLiteral("xclip -o -selection clipboard -t image/png > '%1'").arg(path)});
    return r.finished && r.exitCode == 0 ? path : QString();
}

}  // namespace CaptureScenario
