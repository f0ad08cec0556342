#pragma once
// What the capture card's scenarios share: a private home whose Pictures
// folder is known, a picture to deliver, the harness, and the card's place.
#include "CaptureHarnessProcess.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace CaptureScenario {

inline QRect workArea()
{
    const auto r = TestSupport::run("xprop", {"-root", "_NET_WORKAREA"}, 10000);
    static const QRegularExpression numbers(QStringLiteral("(\\d+), (\\d+), (\\d+), (\\d+)"));
    const auto match = numbers.match(QString::fromUtf8(r.out));
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

// Whether xwininfo sees the window mapped.
inline bool isViewable(const QString& window)
{
    const auto r = TestSupport::run("xwininfo", {"-id", window}, 10000);
    return r.exitCode == 0 && r.out.contains("IsViewable");
}

// The bottom-right card place in a rectangle of root pixels, `step` cards up.
inline QRect cardPlace(const QRect& area, int step = 0)
{
    return QRect(area.right() + 1 - 20 - 196, area.bottom() + 1 - 20 - 138 - step * 148, 196, 138);
}

class CardScenarioBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        pictures = home.path() + "/Pics";
        ASSERT_TRUE(QDir().mkpath(home.configHome()));
        ASSERT_TRUE(TestSupport::writeFile(home.configHome() + "/user-dirs.dirs",
                                           "XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n"));
        QImage picture(640, 400, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(40 + x / 4, 90 + y / 3, 200));
        png = dir.path() + "/capture.png";
        ASSERT_TRUE(picture.save(png));
        xdotool({"mousemove", "10", "10"});
    }

    void startHarness(const QStringList& environment = {}, const QStringList& arguments = {})
    {
        harness = std::make_unique<Harness>(home, environment);
        harness->start(QStringList{"--product", "stikto"} + arguments);
        ASSERT_TRUE(harness->waitForEvent("ready"));
    }
    QString start(const QString& mode, const QString& options)
    {
        const Call call = callHarness("Start", {mode, options});
        EXPECT_TRUE(call.ok) << call.err.toStdString();
        return startedId(call);
    }
    // The `shown` line of the n-th card (counting from 1).
    std::optional<QJsonObject> cardShown(int card)
    {
        return harness->waitFor([card](const QJsonObject& o) {
            return o.value("event") == "shown" && o.value("what") == "capture card" &&
                   o.value("card").toString() == QString::number(card);
        });
    }
    static QPoint actionButton(const QRect& place, int i, int count) { return cardActionButton(place, i, count); }
    static QPoint closeButton(const QRect& place) { return QPoint(place.right() + 1 - 6 - 11, place.y() + 6 + 11); }
    static bool click(const QPoint& at)
    {
        return xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}) && xdotool({"click", "1"});
    }
    std::optional<QJsonObject> cardEvent(const QString& action, int from = 0)
    {
        return harness->waitFor(
            [&](const QJsonObject& o) { return o.value("event") == "card" && o.value("action") == action; }, from);
    }
    // Waits until the window rests at the place.
    bool restsAt(const QString& window, const QRect& place)
    {
        std::optional<QRect> geometry;
        const bool ok = TestSupport::waitUntil(
            [&] {
                geometry = windowGeometry({"-id", window});
                return geometry == place;
            },
            timeoutMs);
        if (!ok && geometry)
            ADD_FAILURE() << "window at " << geometry->x() << "," << geometry->y() << " size " << geometry->width()
                          << "x" << geometry->height();
        return ok;
    }

    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    QString pictures;
    QString png;
    std::unique_ptr<Harness> harness;
};

}  // namespace CaptureScenario
