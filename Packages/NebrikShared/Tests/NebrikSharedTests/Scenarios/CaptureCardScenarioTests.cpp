// Finished captures as a person meets them: the capture harness delivers a
// picture, which lands in the Pictures folder under its dated name and on the
// clipboard, and a capture card announces it in the corner of the work area.
// The card is driven with xdotool and looked at with xwininfo, xclip and
// screenshots.
#include "CaptureCardScenario.h"
#include "TestSupport/FakeFileManager.h"

#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

QStringList clipboardTargets()
{
    const auto r = run("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"}, 10000);
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

class CaptureCardScenario : public CardScenarioBase {
protected:
    QString deliver(const QString& extra = {}) { return start("deliver", "{'path': <'" + png + "'>" + extra + "}"); }
    static QRect cornerPlace(int step = 0) { return cardPlace(workArea(), step); }
    // A saved delivery's card, resting in the corner with the pointer on it.
    struct HoveredCard {
        QString path;
        QString window;
        QRect place;
    };
    std::optional<HoveredCard> hoveredSavedCard(int card)
    {
        const auto delivered = harness->waitForEvent("delivered", deliver(", 'save': <true>"));
        const auto shown = cardShown(card);
        if (!delivered || !shown)
            return std::nullopt;
        HoveredCard hovered{delivered->value("path").toString(), shown->value("window").toString(), cornerPlace()};
        if (!restsAt(hovered.window, hovered.place))
            return std::nullopt;
        xdotool(
            {"mousemove", QString::number(hovered.place.center().x()), QString::number(hovered.place.center().y())});
        return hovered;
    }
};

TEST_F(CaptureCardScenario, ADeliveryIsSavedCopiedAndAnnouncedOnAStackOfCards)
{
    startHarness();
    const QString first = deliver(", 'copy': <true>, 'save': <true>");
    const auto delivered = harness->waitForEvent("delivered", first);
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(delivered->value("copied").toBool());
    EXPECT_TRUE(delivered->value("rect").isNull());
    const QString path = delivered->value("path").toString();
    static const QRegularExpression name(
        QStringLiteral("^Stikto Screenshot \\d{4}-\\d\\d-\\d\\d at \\d\\d\\.\\d\\d\\.\\d\\d( \\(\\d+\\))?\\.png$"));
    EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), pictures + "/Stikto");
    QFile saved(path), source(png);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), source.readAll());
    const QStringList targets = clipboardTargets();
    EXPECT_TRUE(targets.contains("image/png")) << targets.join(' ').toStdString();
    EXPECT_TRUE(targets.contains("application/x-nspasteboard-source")) << targets.join(' ').toStdString();

    const auto shown = cardShown(1);
    ASSERT_TRUE(shown);
    const QString firstWindow = shown->value("window").toString();
    const QJsonArray rect = shown->value("rect").toArray();
    EXPECT_EQ(QRect(rect.at(0).toInt(), rect.at(1).toInt(), rect.at(2).toInt(), rect.at(3).toInt()), cornerPlace());
    EXPECT_EQ(shown->value("title").toString(), QFileInfo(path).fileName());
    ASSERT_TRUE(restsAt(firstWindow, cornerPlace()));
    const auto name1 = run("xprop", {"-id", firstWindow, "WM_NAME"}, 10000);
    EXPECT_TRUE(name1.out.contains(QByteArray(QByteArray("capture card: ") + QFileInfo(path).fileName().toUtf8())))
        << name1.out.constData();

    // Two more at once: two files, however close in time; each new card
    // takes the corner and the older ones move 148 px up.
    const QString second = deliver(", 'save': <true>");
    const QString third = deliver(", 'save': <true>");
    const auto two = harness->waitForEvent("delivered", second);
    const auto three = harness->waitForEvent("delivered", third);
    ASSERT_TRUE(two && three);
    // Within one second the later names are numbered; the earlier files stay.
    const QStringList names = QDir(pictures + "/Stikto").entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names.size(), 3) << names.join(" | ").toStdString();
    for (const QString& file : names)
        EXPECT_TRUE(name.match(file).hasMatch()) << file.toStdString();
    if (names.size() == 3 && names[0].left(40) == names[2].left(40)) {
        EXPECT_EQ(names[0].mid(40), " (2).png") << names.join(" | ").toStdString();
    }
    const auto shown3 = cardShown(3);
    ASSERT_TRUE(shown3);
    EXPECT_TRUE(restsAt(shown3->value("window").toString(), cornerPlace()));
    EXPECT_TRUE(restsAt(firstWindow, cornerPlace(2)));
    TestSupport::takeScreenshot("capture-card-stack");

    // A fourth takes the oldest away.
    deliver(", 'save': <false>");
    ASSERT_TRUE(cardShown(4));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !isViewable(firstWindow); }, timeoutMs));
    EXPECT_TRUE(restsAt(shown3->value("window").toString(), cornerPlace(1)));
}

TEST_F(CaptureCardScenario, AScreenshotsRecognisedTextAddsCopyTextToItsCard)
{
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font("DejaVu Sans");
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, "CEDAR 58");
    painter.end();
    ASSERT_TRUE(picture.save(png));
    startHarness({}, {"--default", "ocrRecognitionLanguages=[\"en-US\"]"});
    deliver(", 'save': <true>");
    const auto shown = cardShown(1);
    ASSERT_TRUE(shown);
    const QRect place = cornerPlace();
    ASSERT_TRUE(restsAt(shown->value("window").toString(), place));

    // Shown at first without the text's buttons, which come once it is read.
    const auto first = harness->waitFor([](const QJsonObject& o) {
        return o.value("event") == "card" && o.value("card") == "1" && o.value("action") == "content";
    });
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->value("buttons").toArray().contains("copyText"));
    const auto read = harness->waitFor([](const QJsonObject& o) {
        return o.value("event") == "card" && o.value("card") == "1" && o.value("action") == "content" &&
               o.value("buttons").toArray().contains("copyText");
    });
    ASSERT_TRUE(read);
    QStringList buttons;
    for (const QJsonValue& name : read->value("buttons").toArray())
        buttons.append(name.toString());
    // Translate, when an engine is there, follows copy-text; the rest keep their order.
    QStringList expected{"copy", "copyText", "edit", "pin", "reveal", "delete"};
    if (buttons.contains("translate"))
        expected.insert(2, "translate");
    EXPECT_EQ(buttons, expected);

    xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y())});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot("capture-card-recognised-hovered").isEmpty());
    // Seven buttons are wider than the card: the first must still take a click.
    ASSERT_TRUE(click(actionButton(place, 0, int(buttons.size()))));
    ASSERT_TRUE(cardEvent("copy"));
    ASSERT_TRUE(click(actionButton(place, int(buttons.indexOf("copyText")), int(buttons.size()))));
    ASSERT_TRUE(cardEvent("copyText"));
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            const auto r = run("xclip", {"-o", "-selection", "clipboard"}, 10000);
            return QString::fromUtf8(r.out).trimmed() == "CEDAR 58";
        },
        timeoutMs));
}

TEST_F(CaptureCardScenario, HoverShowsTheButtonsThatCopyAndCloseAndAnUntouchedCardHides)
{
    startHarness();
    deliver(", 'save': <true>");
    const auto shown = cardShown(1);
    ASSERT_TRUE(shown);
    const QString window = shown->value("window").toString();
    const QRect place = cornerPlace();
    ASSERT_TRUE(restsAt(window, place));
    const qint64 shownAt = shown->value("t").toInteger();

    // While the pointer rests on it, it stays past its 10 s.
    xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y())});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-card-hovered");
    run("xclip", {"-selection", "clipboard", "-i"}, 10000, "not the picture");
    // copy, edit, pin, reveal, delete.
    ASSERT_TRUE(click(actionButton(place, 0, 5)));
    ASSERT_TRUE(cardEvent("copy"));
    EXPECT_TRUE(TestSupport::waitUntil([] { return clipboardTargets().contains("image/png"); }, timeoutMs));
    EXPECT_FALSE(
        TestSupport::waitUntil([&] { return !harness->events("card").isEmpty() && !isViewable(window); }, 12000))
        << "hidden while hovered";
    ASSERT_TRUE(click(closeButton(place)));
    ASSERT_TRUE(cardEvent("closed"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !isViewable(window); }, timeoutMs));

    // Untouched: gone after 10 s.
    xdotool({"mousemove", "10", "10"});
    deliver(", 'save': <false>");
    const auto next = cardShown(2);
    ASSERT_TRUE(next);
    const int from = harness->lineCount();
    const auto closed = harness->waitFor(
        [](const QJsonObject& o) {
            return o.value("event") == "card" && o.value("card") == "2" && o.value("action") == "closed";
        },
        from, 40000);
    ASSERT_TRUE(closed);
    const qint64 after = closed->value("t").toInteger() - next->value("t").toInteger();
    EXPECT_GE(after, 9500);
    EXPECT_LT(after, 25000);
    (void)shownAt;
}

TEST_F(CaptureCardScenario, DeleteAsksThenMovesTheFileToTheTrash)
{
    startHarness();
    const auto card = hoveredSavedCard(1);
    ASSERT_TRUE(card);
    const auto& [path, window, place] = *card;
    ASSERT_TRUE(click(actionButton(place, 4, 5)));
    ASSERT_TRUE(cardEvent("delete"));
    // The confirmation comes up in front; Return takes its default button.
    const QString title = "Move “" + QFileInfo(path).fileName() + "” to the Trash?";
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return run("xdotool", {"search", "--name", "^Move “.*Trash\\?$"}, 10000).exitCode == 0;
        },
        timeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-card-delete-confirmation");
    xdotool({"key", "Return"});
    ASSERT_TRUE(cardEvent("deleted"));
    const QString trashed = home.dataHome() + "/Trash/files/" + QFileInfo(path).fileName();
    EXPECT_TRUE(QFileInfo::exists(trashed));
    EXPECT_TRUE(QFileInfo::exists(home.dataHome() + "/Trash/info/" + QFileInfo(path).fileName() + ".trashinfo"));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !isViewable(window); }, timeoutMs));
    (void)title;

    // "Don't ask again" ticked and Cancel: nothing moves, and the next delete asks nothing.
    const auto secondCard = hoveredSavedCard(2);
    ASSERT_TRUE(secondCard);
    const QString secondPath = secondCard->path;
    ASSERT_TRUE(click(actionButton(place, 4, 5)));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            return run("xdotool", {"search", "--name", "^Move “.*Trash\\?$"}, 10000).exitCode == 0;
        },
        timeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    // From the default button past Cancel to the checkbox; then Escape cancels.
    xdotool({"key", "Tab", "Tab", "space"});
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-card-delete-dont-ask");
    xdotool({"key", "Escape"});
    ASSERT_TRUE(cardEvent("kept"));
    EXPECT_TRUE(QFileInfo::exists(secondPath));
    EXPECT_TRUE(isViewable(secondCard->window));
    const int before = harness->lineCount();
    ASSERT_TRUE(click(actionButton(place, 4, 5)));
    ASSERT_TRUE(cardEvent("deleted", before));
    EXPECT_FALSE(QFileInfo::exists(secondPath));
    EXPECT_TRUE(QFileInfo::exists(home.dataHome() + "/Trash/files/" + QFileInfo(secondPath).fileName()));
}

TEST_F(CaptureCardScenario, AFileTheTrashCannotTakeStaysWithItsCardAndAnAlert)
{
    // A Trash that cannot be made: a plain file where its folder would be.
    ASSERT_TRUE(QDir().mkpath(home.dataHome()));
    ASSERT_TRUE(TestSupport::writeFile(home.dataHome() + "/Trash", "not a folder"));
    startHarness({}, {"--default", "capture.delete.skipConfirmation=true"});
    const auto card = hoveredSavedCard(1);
    ASSERT_TRUE(card);
    const auto& [path, window, place] = *card;
    ASSERT_TRUE(click(actionButton(place, 4, 5)));
    ASSERT_TRUE(cardEvent("kept")) << harness->process().lines().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(isViewable(window));
    const QString name = QFileInfo(path).fileName();
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return run("xdotool",
                       {"search", "--name", "could not be moved to the Trash.*" + QRegularExpression::escape(name)},
                       10000)
                       .exitCode == 0;
        },
        timeoutMs));
    ASSERT_TRUE(waitForStillScreen(dir.path()));
    TestSupport::takeScreenshot("capture-card-delete-failed");
}

TEST_F(CaptureCardScenario, RevealAsksTheFileManagerAndAClickOpensTheFile)
{
    TestSupport::FakeFileManager fileManager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    // A desktop entry for PNG pictures that notes what it was asked to open.
    const QString opened = dir.path() + "/opened.txt";
    const QString applications = home.dataHome() + "/applications";
    ASSERT_TRUE(QDir().mkpath(applications));
    const QString recorder = dir.path() + "/recorder.sh";
    ASSERT_TRUE(TestSupport::writeFile(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.toUtf8() + "'\n"));
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(TestSupport::writeFile(applications + "/recorder.desktop",
                                       "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + recorder.toUtf8() +
                                           " %f\nMimeType=image/png;\n"));
    ASSERT_TRUE(TestSupport::writeFile(home.configHome() + "/mimeapps.list",
                                       "[Default Applications]\nimage/png=recorder.desktop\n"));
    startHarness({"XDG_CURRENT_DESKTOP=", "DE="});
    const auto card = hoveredSavedCard(1);
    ASSERT_TRUE(card);
    const auto& [path, window, place] = *card;
    ASSERT_TRUE(click(actionButton(place, 3, 5)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !fileManager.calls.isEmpty(); }, timeoutMs));
    EXPECT_EQ(fileManager.calls.first().value(0).toStringList(),
              QStringList{QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded())});

    ASSERT_TRUE(click(place.center() + QPoint(0, -30)));
    ASSERT_TRUE(cardEvent("open"));
    // The shell makes the file before printf writes the line: wait for the line.
    QString written;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            QFile log(opened);
            written = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
            return written.endsWith(u'\n');
        },
        timeoutMs))
        << qPrintable(written);
    EXPECT_EQ(written.trimmed(), path);
}

}  // namespace
