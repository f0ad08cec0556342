// The program's service on a private session bus, called by gdbus as other
// programs call it: the name is claimed once, calls made before launching has
// finished wait and arrive in order, bad arguments are refused, the pin service
// answers, a quit answers the calls it cuts short, and a second claimant hands
// its arguments to the first.
#include "AppLifecycle/PrivateSessionBus.h"
#include "AppLifecycle/RecordingRequestHandler.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/AppLifecycle/ApplicationDBusAdaptor.h"
#include "StiktoApp/AppLifecycle/ApplicationService.h"
#include "StiktoApp/AppLifecycle/SingleInstance.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace StiktoApp {
namespace {

using TestSupport::PrintTo;

class ApplicationBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        primary = QDBusConnection::connectToBus(bus.address(), QStringLiteral("primary"));
        ASSERT_TRUE(primary.isConnected());
        service.setHandler(&handler);
    }
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("primary"));
        QDBusConnection::disconnectFromBus(QStringLiteral("secondary"));
    }

    QStringList gdbusArguments(const QString& method, const QStringList& arguments) const
    {
        return QStringList{QStringLiteral("call"),
                           QStringLiteral("--address"),
                           bus.address(),
                           QStringLiteral("--dest"),
                           QStringLiteral("app.nebrik.stikto"),
                           QStringLiteral("--object-path"),
                           QStringLiteral("/app/nebrik/stikto"),
                           QStringLiteral("--method"),
                           QStringLiteral("org.freedesktop.Application.") + method} +
               arguments;
    }
    // Runs gdbus to its end while this process keeps serving the bus.
    TestSupport::ProcessResult call(const QString& method, const QStringList& arguments) const
    {
        return TestSupport::runServing(QStringLiteral("gdbus"), gdbusArguments(method, arguments), 30000);
    }

    PrivateSessionBus bus;
    QDBusConnection primary{QString()};
    RecordingRequestHandler handler;
    ApplicationService service{Platform::Scheduler::shared()};
};

TEST_F(ApplicationBus, CallsBeforeLaunchWaitAndArriveInOrder)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);

    // An Open is answered once handled (what it pins is kept by then): its
    // caller waits for the launch.
    QProcess open;
    open.start(QStringLiteral("gdbus"),
               gdbusArguments("Open", {"['stikto://clipboard', 'file:///tmp/a%20b.png']", "{}"}));
    ASSERT_TRUE(open.waitForStarted(5000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.pendingCount() == 1; }));
    const auto action = call("ActivateAction", {"pinFile", "[]", "{}"});
    EXPECT_EQ(action.exitCode, 0) << action.err.toStdString();
    const auto activate = call("Activate", {"{'desktop-startup-id': <'x'>}"});
    EXPECT_EQ(activate.exitCode, 0) << activate.err.toStdString();
    EXPECT_TRUE(handler.received.isEmpty());
    EXPECT_EQ(open.state(), QProcess::Running);

    service.launchDidFinish();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return handler.received.size() == 3; }));
    EXPECT_EQ(handler.received,
              (QStringList{"open stikto://clipboard file:///tmp/a b.png", "perform pinFile", "activate"}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return open.state() == QProcess::NotRunning; }));
    EXPECT_EQ(open.exitCode(), 0) << open.readAllStandardError().toStdString();
}

struct RefusedCall {
    const char* name;
    const char* method;
    QStringList arguments;
};

class ApplicationBusRefusal : public ApplicationBus, public ::testing::WithParamInterface<RefusedCall> {};

TEST_P(ApplicationBusRefusal, AnswersInvalidArgsAndDeliversNothing)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);
    service.launchDidFinish();
    const auto result = call(QString::fromUtf8(GetParam().method), GetParam().arguments);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains("org.freedesktop.DBus.Error.InvalidArgs")) << result.err.toStdString();
    // A later good call is the first thing that arrives.
    EXPECT_EQ(call("Activate", {"{}"}).exitCode, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !handler.received.isEmpty(); }));
    EXPECT_EQ(handler.received, QStringList{"activate"});
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ApplicationBusRefusal,
    ::testing::Values(
        RefusedCall{.name = "OpenWebPage", .method = "Open", .arguments = {"['https://example.com/']", "{}"}},
        RefusedCall{.name = "OpenRemoteFile", .method = "Open", .arguments = {"['file://server/x.png']", "{}"}},
        RefusedCall{.name = "OpenRelativePath", .method = "Open", .arguments = {"['x.png']", "{}"}},
        RefusedCall{.name = "OpenNothing", .method = "Open", .arguments = {"@as []", "{}"}},
        RefusedCall{.name = "UnknownAction", .method = "ActivateAction", .arguments = {"runCommand", "[<'ls'>]", "{}"}},
        RefusedCall{.name = "ActionWithParameter",
                    .method = "ActivateAction",
                    .arguments = {"quit", "[<'now'>]", "{}"}},
        RefusedCall{.name = "PinNumber", .method = "ActivateAction", .arguments = {"pin", "[<42>]", "{}"}},
        RefusedCall{.name = "PinWebPageAsFile",
                    .method = "ActivateAction",
                    .arguments = {"pin", "[<['https://example.com']>]", "{}"}}));

TEST_F(ApplicationBus, PinAnswersOnceHandled)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);
    // Called before launching has finished: the answer waits for the handler.
    QProcess pin;
    pin.start(QStringLiteral("gdbus"), gdbusArguments("ActivateAction", {"pin", "[<'a note'>]", "{}"}));
    ASSERT_TRUE(pin.waitForStarted());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return service.pendingCount() == 1; }, 20000));
    EXPECT_EQ(pin.state(), QProcess::Running);
    service.launchDidFinish();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pin.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(pin.exitCode(), 0) << pin.readAllStandardError().toStdString();
    EXPECT_EQ(handler.received, QStringList{"pin text a note"});

    handler.pinAnswer =
        RequestFailure{RequestFailure::Kind::nothingToPin, QStringLiteral("Nothing here could be pinned")};
    const auto nothing = call("ActivateAction", {"pin", "[<['file:///tmp/missing.png']>]", "{}"});
    EXPECT_NE(nothing.exitCode, 0);
    EXPECT_TRUE(nothing.err.contains("app.nebrik.stikto.Error.NothingToPin")) << nothing.err.toStdString();
    EXPECT_TRUE(nothing.err.contains("Nothing here could be pinned"));
    EXPECT_EQ(handler.received.last(), QStringLiteral("pin files 1"));
}

// What could not be kept is answered with an error of its own, in words, to
// gdbus and to a second start handing its files over; the next call that can
// be kept is answered success.
TEST_F(ApplicationBus, CallsWhoseRequestCouldNotBeKeptAnswerNotKept)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);
    service.launchDidFinish();
    const RequestFailure notKept{RequestFailure::Kind::notKept, QStringLiteral("The disk is full")};
    handler.openAnswer = notKept;
    handler.pinAnswer = notKept;
    for (const auto& [method, arguments] :
         {std::pair<QString, QStringList>{"Open", {"['stikto://pin?text=a']", "{}"}},
          std::pair<QString, QStringList>{"ActivateAction", {"pin", "[<'a note'>]", "{}"}}}) {
        const auto refused = call(method, arguments);
        EXPECT_NE(refused.exitCode, 0) << method.toStdString();
        EXPECT_TRUE(refused.err.contains("app.nebrik.stikto.Error.NotKept")) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains("The disk is full")) << refused.err.toStdString();
    }
    QDBusConnection secondary = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secondary"));
    ASSERT_TRUE(secondary.isConnected());
    EXPECT_EQ(SingleInstance::handOff({"stikto://pin?text=b"}, secondary, QDBus::BlockWithGui),
              QStringLiteral("The disk is full"));

    handler.openAnswer.reset();
    EXPECT_EQ(SingleInstance::handOff({"stikto://pin?text=b"}, secondary, QDBus::BlockWithGui), std::nullopt);
    EXPECT_EQ(handler.received.size(), 4);
}

// A FIFO or a device is never opened, and a file that is not there gives
// nothing: an Open of nothing else is answered with the pin action's error and
// delivers nothing; beside a command it goes on.
TEST_F(ApplicationBus, AnOpenOfOnlyFilesThatCannotBePinnedAnswersNothingToPin)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);
    service.launchDidFinish();
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("a fifo.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString fifoURL = QUrl::fromLocalFile(fifo).toString(QUrl::FullyEncoded);
    const QString missingURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))).toString();
    for (const QString& uris :
         {QStringLiteral("['%1']").arg(fifoURL), QStringLiteral("['file:///dev/zero']"),
          QStringLiteral("['%1', 'file:///dev/null']").arg(fifoURL), QStringLiteral("['%1']").arg(missingURL),
          QStringLiteral("['%1', '%2']").arg(missingURL, fifoURL)}) {
        const auto open = call("Open", {uris, "{}"});
        EXPECT_NE(open.exitCode, 0) << uris.toStdString();
        EXPECT_TRUE(open.err.contains("app.nebrik.stikto.Error.NothingToPin")) << open.err.toStdString();
    }
    // Each file is named, with why it cannot be pinned.
    const auto both = call("Open", {QStringLiteral("['%1', '%2', 'file:///dev/zero']").arg(missingURL, fifoURL), "{}"});
    for (const QString& why :
         {dir.filePath(QStringLiteral("gone.png")), QStringLiteral(" does not exist."), fifo,
          QStringLiteral(" is a named pipe (FIFO), "), QStringLiteral("/dev/zero"), QStringLiteral(" is a device, ")})
        EXPECT_TRUE(QString::fromUtf8(both.err).contains(why)) << why.toStdString() << " in " << both.err.toStdString();
    const auto withCommand = call("Open", {QStringLiteral("['%1', 'stikto://clipboard']").arg(fifoURL), "{}"});
    EXPECT_EQ(withCommand.exitCode, 0) << withCommand.err.toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !handler.received.isEmpty(); }));
    EXPECT_EQ(handler.received,
              QStringList{QStringLiteral("open %1 stikto://clipboard").arg(QUrl::fromLocalFile(fifo).toString())});
}

// An Open of megabytes is checked on a worker while the program goes on; the
// calls made after it are still handled in the order they were made, each
// answered once queued, and a call its checks refuse is answered as before.
TEST_F(ApplicationBus, ALongOpenIsCheckedApartAndTheCallsAfterItKeepTheirOrder)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);
    service.launchDidFinish();
    QDBusConnection caller = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secondary"));
    ASSERT_TRUE(caller.isConnected());
    const auto message = [](const char* method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                           QStringLiteral("org.freedesktop.Application"), QString::fromLatin1(method));
        call.setArguments(arguments);
        return call;
    };
    const QString note(ApplicationDBusAdaptor::openCheckedApartFrom * 4 + 1, u'n');
    const QString longURL = QStringLiteral("stikto://pin?text=") + note;
    const struct {
        const char* name;
        QDBusMessage call;
        const char* error;
    } cases[] = {
        {"long Open", message("Open", {QStringList{longURL}, QVariantMap()}), nullptr},
        {"action", message("ActivateAction", {QStringLiteral("pinFile"), QVariantList(), QVariantMap()}), nullptr},
        {"short Open", message("Open", {QStringList{QStringLiteral("stikto://clipboard")}, QVariantMap()}), nullptr},
        {"unknown action", message("ActivateAction", {QStringLiteral("runCommand"), QVariantList(), QVariantMap()}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"long web page", message("Open", {QStringList{QStringLiteral("https://example.com/") + note}, QVariantMap()}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"second long Open", message("Open", {QStringList{longURL + u'2'}, QVariantMap()}), nullptr},
        {"activate", message("Activate", {QVariantMap()}), nullptr},
    };
    QList<QDBusPendingCall> pending;
    for (const auto& c : cases)
        pending.append(caller.asyncCall(c.call, 60000));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return std::all_of(pending.cbegin(), pending.cend(), [](const auto& p) { return p.isFinished(); }); },
        60000));
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QDBusMessage reply = pending[i].reply();
        if (cases[i].error)
            EXPECT_EQ(reply.errorName(), QLatin1String(cases[i].error)) << cases[i].name;
        else
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
                << cases[i].name << " " << qPrintable(reply.errorMessage());
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return handler.received.size() == 5; }, 20000)) << handler.received.size();
    EXPECT_EQ(handler.received[0], QStringLiteral("open ") + longURL);
    EXPECT_EQ(handler.received[1], QStringLiteral("perform pinFile"));
    EXPECT_EQ(handler.received[2], QStringLiteral("open stikto://clipboard"));
    EXPECT_EQ(handler.received[3], QStringLiteral("open ") + longURL + u'2');
    EXPECT_EQ(handler.received[4], QStringLiteral("activate"));
}

// A quit while an Open of megabytes is still being checked leaves no call
// without an answer: that Open and the calls waiting behind it are told that
// the application quit, and none of them is carried out.
TEST_F(ApplicationBus, AQuitWhileALongOpenIsCheckedAnswersItAndTheCallsBehindIt)
{
    auto quitting = std::make_unique<ApplicationService>(Platform::Scheduler::shared());
    quitting->setHandler(&handler);
    ASSERT_EQ(SingleInstance::claim(*quitting, primary).role, SingleInstance::Role::primary);
    // Handled as soon as they are submitted: whatever answers below is the
    // adaptor's, not calls held for the launch.
    quitting->launchDidFinish();
    QDBusConnection caller = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secondary"));
    ASSERT_TRUE(caller.isConnected());
    const auto message = [](const char* method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                           QStringLiteral("org.freedesktop.Application"), QString::fromLatin1(method));
        call.setArguments(arguments);
        return call;
    };
    // Percent-encoded throughout, so that its check takes long next to the
    // calls after it reaching the program.
    const QString longURL = QStringLiteral("stikto://pin?text=") + QStringLiteral("%41").repeated(16 * 1024 * 1024);
    const QList<QDBusMessage> waiting = {
        message("Open", {QStringList{longURL}, QVariantMap()}),
        message("ActivateAction", {QStringLiteral("pinFile"), QVariantList(), QVariantMap()}),
        message("Open", {QStringList{QStringLiteral("stikto://clipboard")}, QVariantMap()}),
        message("Activate", {QVariantMap()}),
    };
    // Without an answer from the program these end by their timeout.
    QList<QDBusPendingCall> pending;
    for (const QDBusMessage& call : waiting)
        pending.append(caller.asyncCall(call, 20000));
    // Refused by its checks, it is answered at once: the calls before it have
    // reached the program by then.
    const QDBusPendingCall refused =
        caller.asyncCall(message("ActivateAction", {QStringLiteral("runCommand"), QVariantList(), QVariantMap()}));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return refused.isFinished(); }, 60000));
    ASSERT_EQ(refused.reply().errorName(), QLatin1String("org.freedesktop.DBus.Error.InvalidArgs"));
    ASSERT_TRUE(std::none_of(pending.cbegin(), pending.cend(), [](const auto& p) { return p.isFinished(); }))
        << "the long Open was checked before the quit";

    quitting.reset();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return std::all_of(pending.cbegin(), pending.cend(), [](const auto& p) { return p.isFinished(); }); },
        60000));
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const QDBusMessage reply = pending[i].reply();
        EXPECT_EQ(reply.errorName().toStdString(), "org.freedesktop.DBus.Error.Failed") << "call " << i;
        EXPECT_EQ(reply.errorMessage().toStdString(), "the application quit before it handled the request")
            << "call " << i;
    }
    EXPECT_TRUE(handler.received.isEmpty()) << handler.received.join(u' ').left(200).toStdString();
}

TEST_F(ApplicationBus, ASecondClaimantHandsItsArgumentsToTheFirst)
{
    ASSERT_EQ(SingleInstance::claim(service, primary).role, SingleInstance::Role::primary);
    service.launchDidFinish();

    QDBusConnection secondary = QDBusConnection::connectToBus(bus.address(), QStringLiteral("secondary"));
    RecordingRequestHandler unused;
    ApplicationService second{Platform::Scheduler::shared()};
    second.setHandler(&unused);
    EXPECT_EQ(SingleInstance::claim(second, secondary).role, SingleInstance::Role::secondary);

    EXPECT_EQ(SingleInstance::handOff({"stikto://new", "file:///tmp/x.png"}, secondary, QDBus::BlockWithGui),
              std::nullopt);
    EXPECT_EQ(SingleInstance::handOff({}, secondary, QDBus::BlockWithGui), std::nullopt);
    const std::optional<QString> refused =
        SingleInstance::handOff({"https://example.com/"}, secondary, QDBus::BlockWithGui);
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->isEmpty());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return handler.received.size() == 2; }));
    EXPECT_EQ(handler.received, (QStringList{"open stikto://new file:///tmp/x.png", "activate"}));
    EXPECT_TRUE(unused.received.isEmpty());

    // The interface is only on the first: the second took it off the bus again.
    const auto introspect =
        TestSupport::runServing(QStringLiteral("gdbus"), {"introspect", "--address", bus.address(), "--dest",
                                                          "app.nebrik.stikto", "--object-path", "/app/nebrik/stikto"});
    EXPECT_EQ(introspect.exitCode, 0);
    EXPECT_TRUE(introspect.out.contains("ActivateAction(in  s action_name,")) << introspect.out.toStdString();
}

TEST(ApplicationBusAlone, WithoutABusTheProgramRunsAlone)
{
    ApplicationService service{Platform::Scheduler::shared()};
    const SingleInstance::Claim claim =
        SingleInstance::claim(service, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                     QStringLiteral("nowhere")));
    EXPECT_EQ(claim.role, SingleInstance::Role::alone);
    EXPECT_FALSE(claim.detail.isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

// A later start prints why its request was not taken: the running copy's own
// words when it refused, its own words for what the bus or the library said
// (their texts are English whatever the session's language).
TEST(ApplicationBusAlone, AFailedHandOffIsToldInTheInterfaceLanguage)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(SingleInstance::serviceName(), SingleInstance::objectPath(),
                                       SingleInstance::interfaceName, QStringLiteral("Open"));
    const struct {
        QString name;
        QString message;
        QString told;
    } cases[] = {
        {ApplicationDBusAdaptor::nothingToPinError, "“/x.png” does not exist.", "“/x.png” does not exist."},
        {ApplicationDBusAdaptor::notKeptError, "kept nowhere", "kept nowhere"},
        {"org.freedesktop.DBus.Error.InvalidArgs", "URI 1 is bad", "URI 1 is bad"},
        {"org.freedesktop.DBus.Error.Failed", "it quit", "it quit"},
        {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply.", "the running copy did not answer in time."},
        {"org.freedesktop.DBus.Error.Timeout", "Connection timed out", "the running copy did not answer in time."},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "The name is not activatable",
         "the running copy could not be reached (org.freedesktop.DBus.Error.ServiceUnknown)."},
        {"org.freedesktop.DBus.Error.Failed", "",
         "the running copy could not be reached "
         "(org.freedesktop.DBus.Error.Failed)."},
        // A terminal's control sequences (set the title, clear the screen)
        // arrive escaped, in an older copy's words as in reasons; a line
        // without any, a path the running copy escaped, stays as sent.
        {ApplicationDBusAdaptor::notKeptError, "kept \x1b]0;owned\x07 nowhere\n\x1b[2J",
         "kept \\x1b]0;owned\\x07 nowhere\n\\x1b[2J"},
        {ApplicationDBusAdaptor::notKeptError, R"([["stikto.service.notKept","disk \u001b[2J\u009b gone"]])",
         "Stikto could not keep the request because its data folder could not be written "
         "(disk \\x1b[2J\\x9b gone). Nothing of it was pinned."},
        {ApplicationDBusAdaptor::nothingToPinError, R"([["stikto.service.fileMissing","/tmp/a\\x1bb.png"]])",
         "“/tmp/a\\x1bb.png” does not exist."},
        {ApplicationDBusAdaptor::nothingToPinError, R"([["no.such.key\u001b[2J"]])", "no.such.key\\x1b[2J"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SingleInstance::failureText(call.createErrorReply(c.name, c.message)), c.told)
            << c.name.toStdString() << ": " << c.message.toStdString();
}

}  // namespace
}  // namespace StiktoApp
