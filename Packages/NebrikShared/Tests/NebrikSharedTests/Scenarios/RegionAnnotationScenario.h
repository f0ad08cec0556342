#pragma once
// The region annotation scenarios' fixture: pictures shown by the capture
// fixture, a region session dragged over them that opens the editor, and the
// copy compared with the screen.
#include "RegionSessionScenario.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <memory>
#include <vector>

namespace CaptureScenario {

// Corners cut at 8 points: these squares of the copy may differ from the crop.
constexpr int cornerPixels = 8;

class RegionAnnotationScenario : public RegionSessionScenario {
protected:
    // A picture with no red in it, shown 1:1 by a fixture; its body on screen.
    QRect showPicture(const QString& name, const QSize& size, const QPoint& at, const QColor& ground)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(ground);
        QPainter painter(&image);
        painter.fillRect(QRect(40, 40, size.width() / 2, size.height() / 3), QColor(0xe0, 0xe0, 0x40));
        painter.setBrush(QColor(0x30, 0xa0, 0x50));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(size.width() * 3 / 4, size.height() * 2 / 3), 40, 40);
        painter.end();
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        EXPECT_TRUE(image.save(path));
        fixtures.push_back(std::make_unique<Fixture>(
            QStringList{QStringLiteral("--geometry"),
                        QStringLiteral("%1x%2+%3+%4").arg(size.width()).arg(size.height()).arg(at.x()).arg(at.y()),
                        QStringLiteral("image"), path}));
        EXPECT_NE(fixtures.back()->window, 0u);
        const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixtures.back()->window)});
        EXPECT_TRUE(body);
        return body.value_or(QRect());
    }
    // Starts a region session, drags the region and waits for the editor over it.
    QJsonObject openEditor(const QRect& region, QString& id)
    {
        // The last session's overlay is off the screen before the next freeze.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return visibleHarnessWindows().isEmpty(); }, timeoutMs)) << [&] {
            std::string names;
            for (const QString& w : visibleHarnessWindows())
                names += QString::fromUtf8(run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).out)
                             .toStdString();
            return names + " before session " + std::to_string(sessions + 1);
        }();
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        moveTo(region.center());
        ++sessions;
        id = startShown(QStringLiteral("region"));
        drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height()));
        const std::optional<QJsonObject> shown = harness->waitFor([&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                   o.value(QStringLiteral("id")).toString() == id &&
                   o.value(QStringLiteral("what")).toString() == QStringLiteral("editor");
        });
        EXPECT_TRUE(shown) << "no editor";
        return shown.value_or(QJsonObject());
    }
    void key(const QString& keys) { xdotool({QStringLiteral("key"), keys}); }
    QJsonObject finishedWith(const QString& id, const QString& kind)
    {
        const std::optional<QJsonObject> result = resultOf(id);
        EXPECT_TRUE(result);
        EXPECT_EQ(result.value_or(QJsonObject()).value(QStringLiteral("result")).toString(), kind);
        return result.value_or(QJsonObject());
    }
    QImage copied(const char* name) { return QImage(clipboardPng(dir.path(), QString::fromLatin1(name))); }
    // Pixels of the copy that differ from the screen's crop outside the
    // corners and outside `allowed` (copy coordinates).
    static int strayDifferences(const QImage& copy, const QImage& crop, const QRect& allowed = {})
    {
        int stray = 0;
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x) {
                const bool corner = (x < cornerPixels || x >= copy.width() - cornerPixels) &&
                                    (y < cornerPixels || y >= copy.height() - cornerPixels);
                if (corner || allowed.contains(x, y))
                    continue;
                if (QColor(copy.pixel(x, y)).rgb() != QColor(crop.pixel(x, y)).rgb())
                    ++stray;
            }
        return stray;
    }
    QImage before;
    int sessions = 0;

    std::vector<std::unique_ptr<Fixture>> fixtures;
};

}  // namespace CaptureScenario
