// The capture harness answers every start once and never wedges, driven over
// D-Bus as a scenario drives it: a refusal after Start is its result, Cancel
// answers each id once and ends a delayed capture's countdown, options of the
// wrong type or out of reach are refused, files that are no regular files (a device, a FIFO)
// are refused without holding the harness, and it ends cleanly after a
// translation card. A delayed capture followed by a cancel or any other
// capture leaves no disc mapped (xwininfo) and opens no session later.
#include "CaptureHarnessProcess.h"
#include "CaptureScreenTools.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;

namespace {

class CaptureHarnessAnswersScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitors.ready);
        harness.start();
        ASSERT_TRUE(harness.waitForEvent(QStringLiteral("ready")));
    }
    QString start(const QString& mode, const QString& options = QStringLiteral("{}"))
    {
        const Call call = callHarness(QStringLiteral("Start"), {mode, options});
        EXPECT_TRUE(call.ok) << mode.toStdString() << " " << call.err.toStdString();
        return startedId(call);
    }
    // The result lines of an id so far.
    QList<QJsonObject> results(const QString& id) { return harness.events(QStringLiteral("result"), id); }
    static QString kind(const std::optional<QJsonObject>& result)
    {
        return result ? result->value(QStringLiteral("result")).toString() : QStringLiteral("(none)");
    }
    // Whether the countdown disc is mapped now.
    static bool discMapped()
    {
        const TestSupport::ProcessResult r =
            TestSupport::run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), QStringLiteral("countdown")});
        return r.exitCode == 0 && r.out.contains("Map State: IsViewable");
    }
    // An overlay shown for one of the ids within `ms`.
    std::optional<QJsonObject> overlayFor(const QStringList& ids, int from, int ms)
    {
        return harness.waitFor(
            [&](const QJsonObject& o) {
                return o.value(QStringLiteral("event")).toString() == QStringLiteral("shown") &&
                       o.value(QStringLiteral("what")).toString() == QStringLiteral("overlay") &&
                       ids.contains(o.value(QStringLiteral("id")).toString());
            },
            from, ms);
    }

    Monitors monitors{{QStringLiteral("1280x800+0+0")}};
    TestSupport::ScopedHome home;
    QTemporaryDir dir;
    Harness harness{home};
};

TEST_F(CaptureHarnessAnswersScenario, ACountdownEndsForACancelOrAnyOtherCaptureAndOpensNothingLater)
{
    struct Case {
        const char* name;
        // The second step: a mode and its options, or Cancel() when empty.
        QString mode;
        QString options;
        // Whether the second step opens a session of its own (then cancelled).
        bool opens;
    };
    const Case cases[] = {
        {"cancel", {}, {}, false},
        {"delay 0", QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <0>}"), true},
        {"delay -5", QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <-5>}"), true},
        {"delay 2", QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <2>}"), true},
        {"region now", QStringLiteral("region"), QStringLiteral("{}"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int from = harness.lineCount();
        // A short first delay: the wait past it below stays short.
        const QString first = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <3>}"));
        ASSERT_TRUE(harness.waitForEvent(QStringLiteral("delay"), {}, from));
        ASSERT_TRUE(TestSupport::waitUntil(discMapped, timeoutMs)) << "the disc shows";
        QString second;
        if (c.mode.isEmpty())
            ASSERT_TRUE(callHarness(QStringLiteral("Cancel")).ok);
        else
            second = start(c.mode, c.options);
        const std::optional<QJsonObject> ended = harness.waitForResult(first, timeoutMs);
        EXPECT_EQ(kind(ended), QStringLiteral("cancelled"));
        if (c.opens) {
            // The second capture's own session, then cancelled.
            ASSERT_TRUE(overlayFor({second}, from, timeoutMs));
            ASSERT_TRUE(callHarness(QStringLiteral("Cancel")).ok);
            EXPECT_EQ(kind(harness.waitForResult(second, timeoutMs)), QStringLiteral("cancelled"));
        }
        EXPECT_TRUE(TestSupport::waitUntil([] { return !discMapped(); }, timeoutMs)) << "the disc is gone";
        // Well past the first delay: no session of the first opens by itself.
        EXPECT_FALSE(overlayFor({first}, from, 6000));
        EXPECT_FALSE(discMapped());
        EXPECT_EQ(results(first).size(), 1);
        if (!second.isEmpty()) {
            EXPECT_EQ(results(second).size(), 1);
        }
    }
}

TEST_F(CaptureHarnessAnswersScenario, CancelAnswersEachIdOnce)
{
    const QString counting = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <100>}"));
    const QString region = start(QStringLiteral("region"));
    ASSERT_TRUE(overlayFor({region}, 0, timeoutMs));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(callHarness(QStringLiteral("Cancel")).ok);
    ASSERT_TRUE(harness.waitForResult(region, timeoutMs));
    // A later start and its cancel: the earlier ids stay answered once.
    const QString later = start(QStringLiteral("regionAfterDelay"), QStringLiteral("{'seconds': <100>}"));
    ASSERT_TRUE(callHarness(QStringLiteral("Cancel")).ok);
    ASSERT_TRUE(harness.waitForResult(later, timeoutMs));
    for (const QString& id : {counting, region, later}) {
        const QList<QJsonObject> answered = results(id);
        ASSERT_EQ(answered.size(), 1) << id.toStdString();
        EXPECT_EQ(answered.first().value(QStringLiteral("result")).toString(), QStringLiteral("cancelled"));
    }
}

TEST_F(CaptureHarnessAnswersScenario, OptionsOfTheWrongTypeAreRefusedAtStart)
{
    for (const char* options : {"{'seconds': <'1'>}", "{'seconds': <true>}", "{'seconds': <nan>}", "{'seconds': <1.5>}",
                                "{'seconds': <int64 9000000000>}"}) {
        SCOPED_TRACE(options);
        const Call call = callHarness(QStringLiteral("Start"), {QStringLiteral("regionAfterDelay"), options});
        EXPECT_FALSE(call.ok);
        EXPECT_TRUE(call.err.contains(QStringLiteral("InvalidArgs"))) << call.err.toStdString();
    }
    EXPECT_TRUE(harness.events(QStringLiteral("delay")).isEmpty());
    EXPECT_TRUE(harness.events(QStringLiteral("started")).isEmpty());
}

// Numbers no run can use (NaN, infinities, 1e308, the largest int) and
// numbers sent as strings are refused at Start with a reason naming the
// option; nothing starts.
TEST_F(CaptureHarnessAnswersScenario, NumbersOutOfReachAreRefusedWithAReason)
{
    struct Case {
        const char* mode;
        const char* option;
        QStringList options;
    };
    const Case cases[] = {
        {"gif",
         "fps",
         {"{'movie': <'/tmp/m.mov'>, 'fps': <nan>}", "{'movie': <'/tmp/m.mov'>, 'fps': <inf>}",
          "{'movie': <'/tmp/m.mov'>, 'fps': <1e308>}", "{'movie': <'/tmp/m.mov'>, 'fps': <'5'>}"}},
        {"magnifier", "zoom", {"{'zoom': <nan>}", "{'zoom': <inf>}", "{'zoom': <1e308>}", "{'zoom': <'2'>}"}},
        {"toast",
         "duration",
         {"{'text': <'t'>, 'duration': <nan>}", "{'text': <'t'>, 'duration': <-inf>}",
          "{'text': <'t'>, 'duration': <1e308>}", "{'text': <'t'>, 'duration': <'2'>}"}},
        {"audio",
         "maxMinutes",
         {"{'maxMinutes': <nan>}", "{'maxMinutes': <inf>}", "{'maxMinutes': <1e308>}", "{'maxMinutes': <'5'>}"}},
        {"live", "fontSize", {"{'fontSize': <1e308>}", "{'fontSize': <inf>}", "{'fontSize': <'20'>}"}},
        {"recordMovie",
         "pauses",
         {"{'rect': <[0, 0, 64, 48]>, 'pauses': <[[1.0, inf]]>}",
          "{'rect': <[0, 0, 64, 48]>, 'pauses': <[[1.0, 1e308]]>}",
          "{'rect': <[0, 0, 64, 48]>, 'pauses': <[[nan, 2.0]]>}"}},
        {"regionAfterDelay", "seconds", {"{'seconds': <2147483647>}"}},
    };
    for (const Case& c : cases) {
        for (const QString& options : c.options) {
            SCOPED_TRACE(std::string(c.mode) + " " + options.toStdString());
            const Call call = callHarness(QStringLiteral("Start"), {QString::fromLatin1(c.mode), options});
            EXPECT_FALSE(call.ok);
            EXPECT_TRUE(call.err.contains(QStringLiteral("InvalidArgs"))) << call.err.toStdString();
            EXPECT_TRUE(call.err.contains(QString::fromLatin1(c.option))) << call.err.toStdString();
        }
    }
    EXPECT_TRUE(harness.events(QStringLiteral("started")).isEmpty());
}

// A toast's text is bounded as a sticker's is: a longer one is refused at
// once instead of holding the harness while it is laid out.
TEST_F(CaptureHarnessAnswersScenario, AToastTextLongerThanAStickersIsRefused)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.CaptureHarness"),
                                       QStringLiteral("/app/nebrik/CaptureHarness"),
                                       QStringLiteral("app.nebrik.CaptureHarness"), QStringLiteral("Start"));
    message << QStringLiteral("toast") << QVariantMap{{QStringLiteral("text"), QString(300000, u'w')}};
    const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block, 30000);
    EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_TRUE(reply.errorMessage().contains(QStringLiteral("text"))) << reply.errorMessage().toStdString();
    EXPECT_TRUE(harness.events(QStringLiteral("started")).isEmpty());
    // Text up to the bound still shows.
    message.setArguments({QStringLiteral("toast"), QVariantMap{{QStringLiteral("text"), QString(1000, u'w')}}});
    EXPECT_EQ(QDBusConnection::sessionBus().call(message, QDBus::Block, 30000).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(harness.waitForEvent(QStringLiteral("toast")));
}

// Two starts in one turn of the harness's loop: each id gets one result,
// the second's refusal among them.
TEST_F(CaptureHarnessAnswersScenario, EveryStartIsAnsweredOnceEvenWhenSentTogether)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&] {
        QDBusMessage message =
            QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.CaptureHarness"),
                                           QStringLiteral("/app/nebrik/CaptureHarness"),
                                           QStringLiteral("app.nebrik.CaptureHarness"), QStringLiteral("Start"));
        QVariantMap options{{QStringLiteral("rect"), QVariant::fromValue(QList<int>{0, 0, 64, 48})},
                            {QStringLiteral("seconds"), 1.0}};
        message << QStringLiteral("recordMovie") << options;
        return bus.asyncCall(message);
    };
    QDBusPendingCall firstCall = call();
    QDBusPendingCall secondCall = call();
    firstCall.waitForFinished();
    secondCall.waitForFinished();
    QStringList ids;
    for (const QDBusPendingCall& answered : {firstCall, secondCall})
        if (!answered.isError())
            ids << answered.reply().arguments().value(0).toString();
    ASSERT_FALSE(ids.isEmpty());
    for (const QString& id : ids)
        ASSERT_TRUE(harness.waitForResult(id, timeoutMs)) << id.toStdString();
    // Past the one-second movie and its writing: nothing more for either.
    harness.waitFor([](const QJsonObject&) { return false; }, harness.lineCount(), 3000);
    for (const QString& id : ids)
        EXPECT_EQ(results(id).size(), 1) << id.toStdString();
}

// A device that never ends and a FIFO nobody writes: each mode that takes a
// path refuses them with an `error` result, and the harness still answers.
TEST_F(CaptureHarnessAnswersScenario, APathThatIsNoRegularFileIsRefusedAndHoldsNothing)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_TRUE(TestSupport::makeFifo(fifo));
    struct Case {
        const char* mode;
        const char* options;
    };
    const Case cases[] = {
        {"deliver", "{'path': <'%1'>}"}, {"translateImage", "{'path': <'%1'>}"}, {"playAudio", "{'path': <'%1'>}"},
        {"pin", "{'paths': <['%1']>}"},  {"gif", "{'movie': <'%1'>}"},
    };
    for (const QString& path : {QStringLiteral("/dev/zero"), fifo}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + " " + path.toStdString());
            const QString id = start(QString::fromLatin1(c.mode), QString::fromLatin1(c.options).arg(path));
            const std::optional<QJsonObject> answered = harness.waitForResult(id, timeoutMs);
            ASSERT_TRUE(answered);
            EXPECT_EQ(kind(answered), QStringLiteral("error"));
            EXPECT_TRUE(answered->value(QStringLiteral("message")).toString().contains(QStringLiteral("regular")))
                << QJsonDocument(*answered).toJson().toStdString();
        }
    }
    EXPECT_TRUE(callHarness(QStringLiteral("Modes")).ok);
    ASSERT_TRUE(callHarness(QStringLiteral("Quit")).ok);
    ASSERT_TRUE(harness.process().waitForExit());
    EXPECT_EQ(harness.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(harness.process().exitCode(), 0);
}

// A translation card shown and closed with the harness: it ends with status 0.
TEST_F(CaptureHarnessAnswersScenario, TheHarnessEndsCleanlyAfterATranslationCard)
{
    QImage picture(320, 90, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = dir.filePath(QStringLiteral("card.png"));
    ASSERT_TRUE(picture.save(path));
    start(QStringLiteral("translateImage"), QStringLiteral("{'path': <'%1'>}").arg(path));
    ASSERT_TRUE(harness.waitForEvent(QStringLiteral("translationCard")));
    ASSERT_TRUE(callHarness(QStringLiteral("Quit")).ok);
    ASSERT_TRUE(harness.process().waitForExit());
    EXPECT_EQ(harness.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(harness.process().exitCode(), 0);
}

}  // namespace
