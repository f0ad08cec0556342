// Quitting while a sticker is being edited, driven from outside: a note and a
// code sticker restored from the board, put into editing by a double click and
// typed into, and a picture in the annotation editor with a text being typed on
// it; then the program is quit over D-Bus or from its tray menu, with the edit
// still open. It ends with status 0, and the board it leaves for the next start
// holds the sticker with the typing (a picture keeps its picture: an
// unfinished annotation is dropped, as on any close).
#include "Scenarios/StickerEditingScenario.h"
#include "Scenarios/TrayMenu.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

using namespace StickerEditing;

namespace {

constexpr int timeoutMs = 30000;

enum class Edited { note, code, picture };
enum class QuitBy { action, trayMenu };

struct QuitCase {
    const char* name;
    Edited edited;
    QuitBy quitBy;
};

void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

// The board each text case starts from: one sticker near the screen's middle
// (frames are y-up).
QByteArray textBoard(const QString& text, bool isCode)
{
    QJsonObject sticker{{"kind", "text"},
                        {"text", text},
                        {"title", text.section(QLatin1Char('\n'), 0, 0)},
                        {"frame", QJsonObject{{"x", 420}, {"y", 330}, {"width", 300}, {"height", 140}}},
                        {"opacity", 1}};
    if (isCode)
        sticker.insert("code", true);
    return QJsonDocument(QJsonObject{{"version", 1}, {"stickers", QJsonArray{sticker}}}).toJson();
}

// Whether the screen shows red anywhere in an area (text typed there).
bool showsRedIn(const QRect& area)
{
    QImage screen;
    const auto grabbed = run(QStringLiteral("import"), {"-window", "root", "png:-"}, 20000);
    if (grabbed.exitCode != 0 || !screen.loadFromData(grabbed.out, "PNG"))
        return false;
    const QRect inside = area & screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (looksRed(screen.pixelColor(x, y)))
                return true;
    return false;
}

class QuitWhileEditingScenario : public StickerEditingScenario, public ::testing::WithParamInterface<QuitCase> {
protected:
    void SetUp() override
    {
        switch (GetParam().edited) {
        case Edited::note: prepareBoard(textBoard(QStringLiteral("Water the ferns"), false)); break;
        case Edited::code: prepareBoard(textBoard(QStringLiteral("SELECT name\nFROM guests"), true)); break;
        // The picture is pinned from a file once the program runs.
        case Edited::picture: prepareBoard(R"({"version": 1, "stickers": []})"); break;
        }
        StickerEditingScenario::SetUp();
    }

    QJsonArray boardStickers() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(boardFile(QStringLiteral("board.json"))))
            .object()
            .value("stickers")
            .toArray();
    }
    QString savedText() const { return boardStickers().first().toObject().value("text").toString(); }

    // A double click on the card starts editing and gives the sticker the keys;
    // the typing reaches the board's next save.
    void editText(const QString& typed, const QString& expected)
    {
        ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, timeoutMs)) << log().toStdString();
        m_sticker = stickerWindows().first();
        const QRect frame = windowGeometry(m_sticker.window);
        run(QStringLiteral("xdotool"),
            {"mousemove", QString::number(frame.center().x()), QString::number(frame.center().y()), "click", "--repeat",
             "2", "--delay", "80", "1"});
        ASSERT_TRUE(waitUntil([&] { return hasKeyboard(m_sticker.window); }, timeoutMs));
        run(QStringLiteral("xdotool"), {"type", "--delay", "40", typed});
        ASSERT_TRUE(waitUntil([&] { return savedText() == expected; }, timeoutMs))
            << TestSupport::readFile(boardFile(QStringLiteral("board.json"))).toStdString();
    }

    void quit(QuitBy by)
    {
        if (by == QuitBy::action) {
            // The reply may not come: the program may be gone before it answers.
            gdbus(QStringLiteral("ActivateAction"), {"quit", "[]", "{}"});
            return;
        }
        const std::optional<QRect> icon = TrayMenu::trayIcon(timeoutMs);
        ASSERT_TRUE(icon) << "no tray icon";
        click(icon->center());
        ASSERT_TRUE(TrayMenu::waitForPopup(timeoutMs)) << "no tray menu";
        // Quit is the menu's last item.
        key(QStringLiteral("Up"));
        key(QStringLiteral("Return"));
    }
};

TEST_P(QuitWhileEditingScenario, EndsWithStatusZeroAndTheBoardKeepsTheEdit)
{
    const QuitCase& c = GetParam();
    QString expected;
    // What names a picture's content on the board: the same after the quit.
    const auto pictureSource = [](const QJsonObject& sticker) {
        return QStringList{sticker.value("kind").toString(), sticker.value("path").toString(),
                           sticker.value("asset").toString()};
    };
    QStringList picture;
    switch (c.edited) {
    case Edited::note:
        expected = QStringLiteral("Water the ferns on Friday");
        editText(QStringLiteral(" on Friday"), expected);
        break;
    case Edited::code:
        expected = QStringLiteral("SELECT name\nFROM guests WHERE seated");
        editText(QStringLiteral(" WHERE seated"), expected);
        break;
    case Edited::picture: {
        QRect frame;
        pinWhiteAndEdit(frame);
        ASSERT_EQ(m_editing.size(), 2) << log().toStdString();
        ASSERT_TRUE(waitUntil([&] { return boardStickers().size() == 1; }, timeoutMs));
        picture = pictureSource(boardStickers().first().toObject());
        // A text tool's field open on the picture, with red typing in it.
        key(QStringLiteral("t"));
        click(frame.topLeft() + QPoint(40, 60));
        run(QStringLiteral("xdotool"), {"type", "--delay", "40", "Hello"});
        const QRect field(frame.topLeft() + QPoint(30, 30), QSize(200, 80));
        ASSERT_TRUE(waitUntil([&] { return showsRedIn(field); }, timeoutMs))
            << TestSupport::takeScreenshot(QStringLiteral("quit-while-editing-picture")).toStdString();
        break;
    }
    }
    ASSERT_TRUE(m_stikto.state() == QProcess::Running) << log().toStdString();
    TestSupport::takeScreenshot(QStringLiteral("quit-while-editing-") + QString::fromLatin1(c.name));

    quit(c.quitBy);
    ASSERT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs)) << "still running after the quit";
    EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit) << log().toStdString();
    EXPECT_EQ(m_stikto.exitCode(), 0) << log().toStdString();

    const QJsonArray stickers = boardStickers();
    ASSERT_EQ(stickers.size(), 1) << TestSupport::readFile(boardFile(QStringLiteral("board.json"))).toStdString();
    const QJsonObject kept = stickers.first().toObject();
    if (c.edited == Edited::picture) {
        EXPECT_EQ(pictureSource(kept), picture);
    } else {
        EXPECT_EQ(kept.value("text").toString(), expected);
        EXPECT_EQ(kept.value("code").toBool(), c.edited == Edited::code);
    }
}

INSTANTIATE_TEST_SUITE_P(Stickers, QuitWhileEditingScenario,
                         ::testing::Values(QuitCase{"NoteQuitOverDBus", Edited::note, QuitBy::action},
                                           QuitCase{"CodeQuitFromTheTrayMenu", Edited::code, QuitBy::trayMenu},
                                           QuitCase{"PictureEditorQuitOverDBus", Edited::picture, QuitBy::action}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
