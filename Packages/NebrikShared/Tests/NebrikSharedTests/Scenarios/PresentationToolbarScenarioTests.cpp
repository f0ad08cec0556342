// The presentation toolbar as the presenter uses it: it floats centred below
// the top of the first monitor, its grip drags it to the left edge where it
// becomes a column and docks, the dock is stored and a new harness shows it
// there, and clicks on its controls (and a right click) are told.
#include "PresentationScenario.h"

#include <QDirIterator>
#include <QJsonArray>
#include <gtest/gtest.h>

using namespace PresentationScenario;

namespace {

const QStringList monitors{QStringLiteral("960x800+0+0"), QStringLiteral("320x800+960+0")};

QPoint centre(const QJsonObject& shown, const QString& control)
{
    const QJsonArray r = shown.value(QStringLiteral("controls")).toObject().value(control).toArray();
    return {r.at(0).toInt() + r.at(2).toInt() / 2, r.at(1).toInt() + r.at(3).toInt() / 2};
}

QJsonValue stored(const TestSupport::ScopedHome& home, const QString& key)
{
    QDirIterator files(home.configHome(), {QStringLiteral("defaults.json")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QJsonObject values = QJsonDocument::fromJson(TestSupport::readFile(files.next())).object();
        if (values.contains(key))
            return values.value(key);
    }
    return {};
}

std::optional<QJsonObject> showToolbar(Harness& harness, const QString& options = QStringLiteral("{}"))
{
    const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("presentationToolbar"), options});
    if (!call.ok)
        return std::nullopt;
    return harness.waitForEvent(QStringLiteral("shown"), startedId(call));
}

std::optional<QRect> toolbarGeometry()
{
    return windowGeometry({QStringLiteral("-name"), QStringLiteral("presentation toolbar")});
}

}  // namespace

TEST(PresentationToolbarScenario, ItFloatsBelowTheTopAndDocksWhereItIsDragged)
{
    Desktop desktop(monitors);
    ASSERT_TRUE(desktop.ready);
    const std::optional<QJsonObject> shown = showToolbar(desktop.harness);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->value(QStringLiteral("vertical")).toBool());
    const std::optional<QRect> floating = toolbarGeometry();
    ASSERT_TRUE(floating);
    // Centred on the first monitor's work area, 12 px below its top.
    EXPECT_GT(floating->width(), floating->height());
    EXPECT_NEAR(floating->center().x(), 480, 1);
    EXPECT_EQ(floating->y(), 12);

    // The grip, dragged to 30 px from the left edge.
    const QPoint grip = centre(*shown, QStringLiteral("grip"));
    ASSERT_TRUE(moveTo(grip));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int x : {grip.x() + 10, 300, 200, 120, 80, 50, 30})
        ASSERT_TRUE(moveTo(QPoint(x, 400)));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    const std::optional<QJsonObject> docked = desktop.harness.waitForEvent(QStringLiteral("dock"));
    ASSERT_TRUE(docked);
    EXPECT_EQ(docked->value(QStringLiteral("edge")).toString(), QStringLiteral("left"));
    std::optional<QRect> column;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            column = toolbarGeometry();
            return column && column->x() == 12 && column->height() > column->width();
        },
        timeoutMs));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return stored(desktop.home, QStringLiteral("presentation.toolbar.dock")) == QStringLiteral("left"); },
        timeoutMs));
    callHarness(QStringLiteral("Stop"));
    ASSERT_TRUE(desktop.harness.waitForResult(shown->value(QStringLiteral("id")).toString(), timeoutMs));

    // A new harness shows it where it was left.
    desktop.harness.process().stop();
    Harness again(desktop.home);
    again.start({QStringLiteral("--save-folder"), desktop.dir.path()});
    ASSERT_TRUE(again.waitForEvent(QStringLiteral("ready")));
    const std::optional<QJsonObject> reshown = showToolbar(again);
    ASSERT_TRUE(reshown);
    EXPECT_TRUE(reshown->value(QStringLiteral("vertical")).toBool());
    EXPECT_EQ(toolbarGeometry(), column);

    // Reset: a row again at the top centre, the dock forgotten.
    const Call reset = callHarness(QStringLiteral("Start"),
                                   {QStringLiteral("presentationToolbar"), QStringLiteral("{'reset': <true>}")});
    ASSERT_TRUE(reset.ok) << reset.err.toStdString();
    ASSERT_TRUE(again.waitForEvent(QStringLiteral("moved")));
    EXPECT_EQ(again.events(QStringLiteral("dock")).value(0).value(QStringLiteral("edge")).toString(), QString());
    EXPECT_EQ(toolbarGeometry(), floating);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return stored(desktop.home, QStringLiteral("presentation.toolbar.dock")).isNull(); }, timeoutMs));
}

TEST(PresentationToolbarScenario, DockedItIsARowAtTheTopAndBottomAndAColumnAtTheSides)
{
    Desktop desktop(monitors);
    ASSERT_TRUE(desktop.ready);
    struct Case {
        const char* edge;
        bool column;
        std::function<bool(const QRect&)> atEdge;
    };
    // The first monitor is 960 × 800; docked bars keep 12 px from its edges.
    const QList<Case> cases{
        {"top", false, [](const QRect& r) { return r.y() == 12; }},
        {"bottom", false, [](const QRect& r) { return r.y() + r.height() == 800 - 12; }},
        {"left", true, [](const QRect& r) { return r.x() == 12; }},
        {"right", true, [](const QRect& r) { return r.x() + r.width() == 960 - 12; }},
    };
    for (const Case& c : cases) {
        const std::optional<QJsonObject> shown =
            showToolbar(desktop.harness, QStringLiteral("{'dock': <'%1'>}").arg(QLatin1String(c.edge)));
        ASSERT_TRUE(shown) << c.edge;
        EXPECT_EQ(shown->value(QStringLiteral("vertical")).toBool(), c.column) << c.edge;
        const std::optional<QRect> bar = toolbarGeometry();
        ASSERT_TRUE(bar) << c.edge;
        EXPECT_EQ(bar->height() > bar->width(), c.column) << c.edge;
        EXPECT_TRUE(c.atEdge(*bar)) << c.edge << " " << bar->x() << "," << bar->y() << " " << bar->width() << "x"
                                    << bar->height();
        callHarness(QStringLiteral("Stop"));
        ASSERT_TRUE(desktop.harness.waitForResult(shown->value(QStringLiteral("id")).toString(), timeoutMs));
    }
}

TEST(PresentationToolbarScenario, ClicksOnItsControlsAreTold)
{
    Desktop desktop(monitors);
    ASSERT_TRUE(desktop.ready);
    const std::optional<QJsonObject> shown = showToolbar(desktop.harness, QStringLiteral("{'dock': <'none'>}"));
    ASSERT_TRUE(shown);
    const QString id = shown->value(QStringLiteral("id")).toString();
    const auto click = [](const QPoint& at, const char* button = "1") {
        return moveTo(at) && xdotool({QStringLiteral("click"), QString::fromLatin1(button)});
    };
    const auto action = [&](const QString& name) {
        return desktop.harness.waitFor([&](const QJsonObject& o) {
            return o.value(QStringLiteral("event")) == QStringLiteral("action") &&
                   o.value(QStringLiteral("action")) == name;
        });
    };
    ASSERT_TRUE(click(centre(*shown, QStringLiteral("tool.arrow"))));
    const std::optional<QJsonObject> tool = action(QStringLiteral("selectTool"));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->value(QStringLiteral("tool")).toString(), QStringLiteral("arrow"));
    ASSERT_TRUE(click(centre(*shown, QStringLiteral("swatch.green"))));
    const std::optional<QJsonObject> colour = action(QStringLiteral("selectColor"));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->value(QStringLiteral("color")).toString(), QStringLiteral("green"));

    const QPoint pill = centre(*shown, QStringLiteral("pill"));
    ASSERT_TRUE(click(pill, "3"));
    const std::optional<QJsonObject> right = desktop.harness.waitForEvent(QStringLiteral("rightClick"), id);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->value(QStringLiteral("point")).toArray(), QJsonArray({pill.x(), pill.y()}));

    ASSERT_TRUE(click(centre(*shown, QStringLiteral("exit"))));
    ASSERT_TRUE(action(QStringLiteral("close")));
    const std::optional<QJsonObject> closed = desktop.harness.waitForResult(id, timeoutMs);
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->value(QStringLiteral("result")).toString(), QStringLiteral("closed"));
    EXPECT_TRUE(TestSupport::waitUntil([] { return !isMapped(QStringLiteral("presentation toolbar")); }, timeoutMs));
}
