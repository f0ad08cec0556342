// The keys of presentation mode go where the presenter means them: in pointer
// mode Ctrl+S belongs to the program under the pointer (a Tk text field) and
// makes no snapshot; once drawing is switched on the drawing holds the
// keyboard, so its tool letters and Escape reach no other program, which gets
// the keyboard back with pointer mode.
#include "PresentationScenario.h"
#include "TkEntry.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace PresentationScenario;

namespace {

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

bool redNear(const QImage& image, QPoint at, int radius = 3)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (image.rect().contains(at + QPoint(dx, dy)) && isRed(image.pixel(at + QPoint(dx, dy))))
                return true;
    return false;
}

QList<QJsonObject> linesFrom(Harness& harness, int from)
{
    const QStringList lines = harness.process().lines();
    QList<QJsonObject> out;
    for (qsizetype i = from; i < lines.size(); ++i)
        out << QJsonDocument::fromJson(lines[i].toUtf8()).object();
    return out;
}

// The harness's lines from `from` on that report a written snapshot.
int snapshotFiles(Harness& harness, int from)
{
    int files = 0;
    for (const QJsonObject& o : linesFrom(harness, from))
        files += o.value(QStringLiteral("snapshot")).toBool() &&
                 o.value(QStringLiteral("result")).toString() == QLatin1String("file");
    return files;
}

// The modes the presentation announced from `from` on.
QStringList modesFrom(Harness& harness, int from)
{
    QStringList modes;
    for (const QJsonObject& o : linesFrom(harness, from))
        if (o.value(QStringLiteral("event")).toString() == QLatin1String("presentation"))
            modes << o.value(QStringLiteral("mode")).toString();
    return modes;
}

}  // namespace

TEST(PresentationKeysScenario, InPointerModeCtrlSIsTheProgramsAndDrawingKeepsTheKeyboard)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.ready);
    desktop.pattern.reset();
    TkEntry other(QStringLiteral("360x70+100+300"), timeoutMs);
    ASSERT_NE(other.window, 0u) << "the Tk program never showed";
    ASSERT_TRUE(moveTo({300, 600}));
    Presenting presenting(desktop, QStringLiteral("{'annotating': <false>}"));
    ASSERT_TRUE(presenting.shown);
    ASSERT_TRUE(presentationLine(desktop.harness, [](const QJsonObject& o) { return modeIs(o, "passthrough"); }));

    // A click into the field goes through to it, and so does typing.
    const std::optional<QRect> field = windowGeometry({QStringLiteral("-id"), QString::number(other.window)});
    ASSERT_TRUE(field);
    ASSERT_TRUE(moveTo(field->center()));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("ab")}));
    ASSERT_TRUE(other.holds(QStringLiteral("ab"))) << "typing in pointer mode does not reach the program";

    // Ctrl+S is the program's: Ctrl is no draw key, so drawing stays off.
    const int from = desktop.harness.lineCount();
    ASSERT_TRUE(key(QStringLiteral("ctrl+s")));
    EXPECT_TRUE(other.says(QStringLiteral("ctrl-s"))) << "Ctrl+S never reached the program";

    // A tap of the draw key (Super) switches drawing on; the drawing takes the
    // keyboard, so "r" picks the rectangle and reaches nothing else.
    ASSERT_TRUE(key(QStringLiteral("super")));
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "annotate"); }, from));
    // Drawing only from the draw key's press on: Ctrl started none.
    EXPECT_EQ(modesFrom(desktop.harness, from), (QStringList{QStringLiteral("transient"), QStringLiteral("annotate")}));
    ASSERT_TRUE(key(QStringLiteral("r")));
    ASSERT_TRUE(drag({150, 450}, {300, 550}));
    const QImage box = waitForScreen(desktop.dir.path(), [](const QImage& s) {
        return redNear(s, {150, 530}) && redNear(s, {270, 550});
    });
    box.save(desktop.dir.path() + QStringLiteral("/rectangle.png"));
    EXPECT_TRUE(redNear(box, {150, 530}) && redNear(box, {270, 550})) << "no rectangle: the r went elsewhere";
    EXPECT_FALSE(redNear(box, {225, 500}, 6)) << "a stroke across the middle";

    // The ink alone (Ctrl+Shift+S, the drawing's now) is the presentation's
    // first snapshot: Ctrl+S, seconds before, made none.
    ASSERT_TRUE(key(QStringLiteral("ctrl+shift+s")));
    ASSERT_TRUE(desktop.harness.waitFor(
        [](const QJsonObject& o) {
            return o.value(QStringLiteral("snapshot")).toBool() &&
                   o.value(QStringLiteral("result")).toString() == QLatin1String("file");
        },
        from));
    EXPECT_EQ(snapshotFiles(desktop.harness, from), 1);
    EXPECT_EQ(other.content(), QStringLiteral("ab"));

    // Escape: pointer mode again, and the field has the keyboard back.
    const int escaped = desktop.harness.lineCount();
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    ASSERT_TRUE(presentationLine(
        desktop.harness, [](const QJsonObject& o) { return modeIs(o, "passthrough"); }, escaped));
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("c")}));
    EXPECT_TRUE(other.holds(QStringLiteral("abc")));
    QStringList typed;
    for (const QString& each : other.keys())
        if (!each.contains(QStringLiteral("_L")) && !each.contains(QStringLiteral("_R")))  // modifiers
            typed << each;
    EXPECT_EQ(typed, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}))
        << "keys of the drawing reached the program: " << other.keys().join(u' ').toStdString();
    std::printf("screenshots: %s\n", qPrintable(desktop.dir.path()));
    if (qEnvironmentVariableIsSet("STIKTO_KEEP_SCREENSHOTS"))
        desktop.dir.setAutoRemove(false);
}
