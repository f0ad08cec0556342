// The editor's tool bar on first open in the light theme, read from outside:
// the bar stays dark, so its own texts (the width readout beside the slider)
// must be light on it, whatever the desktop's palette.
#include "Scenarios/StickerEditingScenario.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace StickerEditing;

namespace {

class LightStickerEditingScenario : public StickerEditingScenario {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           QJsonDocument(QJsonObject{{"appearanceMode", "light"}}).toJson()));
        StickerEditingScenario::SetUp();
    }
};

}  // namespace

TEST_F(LightStickerEditingScenario, TheWidthReadoutReadsOnTheDarkBarOnFirstOpen)
{
    QRect frame;
    pinWhiteAndEdit(frame);
    // The arrow tool shows its width slider in the bar's lower row.
    key(QStringLiteral("a"));
    const QRect bar = toolbarGeometry(frame);
    ASSERT_FALSE(bar.isEmpty());
    QString read;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage screen(TestSupport::takeScreenshot(QStringLiteral("sticker-editing-light-theme-bar")));
            const QRect lower = toolbarGeometry(frame).adjusted(8, 0, -8, 0);
            const QRect row = lower.adjusted(0, lower.height() / 2, 0, -4);
            const QColor fill = screen.pixelColor(row.left() + 2, row.center().y());
            // The row's controls as runs of columns that stand out from the
            // bar; the readout is the run right after the slider, the longest.
            QList<QPair<int, int>> runs;
            for (int x = row.left(); x <= row.right(); ++x) {
                bool ink = false;
                for (int y = row.top(); y <= row.bottom() && !ink; ++y) {
                    const QColor c = screen.pixelColor(x, y);
                    ink = std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) +
                              std::abs(c.blue() - fill.blue()) >
                          90;
                }
                if (!ink)
                    continue;
                if (!runs.isEmpty() && x - runs.last().second <= 3)
                    runs.last().second = x;
                else
                    runs.append({x, x});
            }
            qsizetype slider = -1;
            for (qsizetype i = 0; i < runs.size(); ++i)
                if (slider < 0 || runs[i].second - runs[i].first > runs[slider].second - runs[slider].first)
                    slider = i;
            if (slider < 0 || slider + 1 >= runs.size())
                return false;
            const QRect readout(runs[slider + 1].first - 4, row.top(),
                                runs[slider + 1].second - runs[slider + 1].first + 9, row.height());
            read = readInk(screen, readout, fill, QStringLiteral("light-theme-bar-readout"));
            return read.contains(QRegularExpression(QStringLiteral("^\\d{1,2}$")));
        },
        30000))
        << "no width readout in the bar's lower row: " << read.toStdString() << "\n"
        << log().toStdString();
}
