// The checks every outside request passes before it reaches the application:
// Open's URIs, ActivateAction's names and parameters, and the program's own
// arguments turned into URIs.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/AppLifecycle/ApplicationRequest.h"
#include "StiktoApp/AppLifecycle/LaunchArguments.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

namespace StiktoApp {
namespace {

using TestSupport::PrintTo;
using Request = ApplicationRequest;

QUrl file(const char* path)
{
    return QUrl::fromLocalFile(QString::fromUtf8(path));
}

struct OpenCase {
    const char* name;
    QStringList uris;
    std::optional<QList<QUrl>> accepted;  // none: refused
};

class OpenArguments : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenArguments, AreChecked)
{
    const ParsedRequest parsed = ApplicationRequests::open(GetParam().uris);
    if (!GetParam().accepted) {
        EXPECT_FALSE(parsed.request.has_value());
        EXPECT_FALSE(parsed.error.isEmpty());
        return;
    }
    ASSERT_TRUE(parsed.request.has_value()) << parsed.error.toStdString();
    EXPECT_EQ(*parsed.request, Request::open(*GetParam().accepted));
}

INSTANTIATE_TEST_SUITE_P(
    Uris, OpenArguments,
    ::testing::Values(
        OpenCase{"CommandAndFilesInOrder",
                 {"file:///tmp/a.png", "stikto://pin?text=hi", "STIKTO-LOCAL:history", "file:///tmp/b%20c.txt"},
                 QList<QUrl>{file("/tmp/a.png"), QUrl("stikto://pin?text=hi"), QUrl("STIKTO-LOCAL:history"),
                             file("/tmp/b c.txt")}},
        // Whether it is a command is decided later: it is of the application's scheme.
        OpenCase{"UnknownCommandPassesOn", {"stikto://nonsense"}, QList<QUrl>{QUrl("stikto://nonsense")}},
        OpenCase{"LocalhostFile", {"file://localhost/tmp/x"}, QList<QUrl>{file("/tmp/x")}},
        OpenCase{"FileWithDotDotKeptAsGiven", {"file:///tmp/a/../b"}, QList<QUrl>{file("/tmp/a/../b")}},
        // Leading slashes of a path are one slash, never a host or no file.
        OpenCase{"EncodedSlashAfterTheRoot", {"file://localhost/%2F/x"}, QList<QUrl>{file("/x")}},
        OpenCase{"FourSlashes", {"file:////tmp/x"}, QList<QUrl>{file("/tmp/x")}}, OpenCase{"None", {}, std::nullopt},
        OpenCase{"WebPage", {"https://example.com/"}, std::nullopt},
        OpenCase{"OneBadSpoilsTheCall", {"stikto://clipboard", "ftp://host/x"}, std::nullopt},
        OpenCase{"RemoteFile", {"file://server/share/x.png"}, std::nullopt},
        OpenCase{"RelativePath", {"notes.txt"}, std::nullopt},
        OpenCase{"RelativeFileURL", {"file:notes.txt"}, std::nullopt},
        OpenCase{"FileWithQuery", {"file:///tmp/x.png?size=2"}, std::nullopt},
        OpenCase{"FileWithFragment", {"file:///tmp/x.pdf#page=2"}, std::nullopt},
        OpenCase{"FileWithNul", {"file:///tmp/x%00.png"}, std::nullopt}, OpenCase{"Empty", {""}, std::nullopt},
        OpenCase{"CommandLine", {"sh -c 'rm -rf ~'"}, std::nullopt}));

struct ActionCase {
    const char* name;
    QString action;
    QVariantList parameters;
    std::optional<Request> accepted;
};

class ActionArguments : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionArguments, AreChecked)
{
    const ParsedRequest parsed = ApplicationRequests::action(GetParam().action, GetParam().parameters);
    EXPECT_EQ(parsed.request, GetParam().accepted) << parsed.error.toStdString();
    EXPECT_EQ(parsed.error.isEmpty(), GetParam().accepted.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionArguments,
    ::testing::Values(
        ActionCase{"PinClipboard", "pinClipboard", {}, Request::perform(ApplicationCommand::pinClipboard)},
        ActionCase{"Quit", "quit", {}, Request::perform(ApplicationCommand::quit)},
        ActionCase{"ReopenAll", "reopenAll", {}, Request::perform(ApplicationCommand::reopenAll)},
        ActionCase{"NameInOtherCase", "PinClipboard", {}, std::nullopt},
        ActionCase{"Unknown", "deleteEverything", {}, std::nullopt},
        ActionCase{"ActionWithParameter", "pinFile", {QStringLiteral("/etc/passwd")}, std::nullopt},
        ActionCase{"PinText", "pin", {QStringLiteral("a note")}, Request::pin({QStringLiteral("a note")})},
        ActionCase{"PinEmptyTextIsTheHandlersToRefuse", "pin", {QString()}, Request::pin({QString()})},
        ActionCase{"PinFiles",
                   "pin",
                   {QStringList{"file:///tmp/a.png", "file:///tmp/b.pdf"}},
                   Request::pin({QList<QUrl>{file("/tmp/a.png"), file("/tmp/b.pdf")}})},
        ActionCase{"PinNoFiles", "pin", {QStringList{}}, std::nullopt},
        ActionCase{"PinCommandURLAsFile", "pin", {QStringList{"stikto://clipboard"}}, std::nullopt},
        ActionCase{"PinRemoteFile", "pin", {QStringList{"file:///tmp/a", "file://host/b"}}, std::nullopt},
        ActionCase{"PinNumber", "pin", {42}, std::nullopt}, ActionCase{"PinNothing", "pin", {}, std::nullopt},
        ActionCase{"PinTwoTexts", "pin", {QStringLiteral("a"), QStringLiteral("b")}, std::nullopt}));

// A refused action is answered in the interface language: the caller shows the
// error to the person who asked. The English wording stays as callers know it.
TEST(ActionErrors, AreInTheInterfaceLanguage)
{
    struct English {
        ~English() { NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en); }
    } english;
    const struct {
        const char* name;
        QString action;
        QVariantList parameters;
        QString inEnglish;
    } cases[] = {
        {"unknown", "deleteEverything", {}, "unknown action"},
        {"parameter to an action", "quit", {1}, "the action takes no parameter"},
        {"pin of two texts",
         "pin",
         {QStringLiteral("a"), QStringLiteral("b")},
         "the pin action takes one parameter: a text or a list of file URIs"},
        {"pin of a number", "pin", {42}, "the pin action's parameter must be a string or an array of strings"},
        {"pin of no files", "pin", {QStringList{}}, "the pin action needs at least one file URI"},
        {"pin of a remote file",
         "pin",
         {QStringList{"file:///tmp/a", "file://host/b"}},
         "file URI 2 is not a local file URL with an absolute path"},
    };
    for (const NebrikShared::AppLanguage language :
         {NebrikShared::AppLanguage::de, NebrikShared::AppLanguage::ja, NebrikShared::AppLanguage::en}) {
        NebrikShared::LocalizationManager::shared().apply(language);
        for (const auto& c : cases) {
            const ParsedRequest parsed = ApplicationRequests::action(c.action, c.parameters);
            ASSERT_FALSE(parsed.request.has_value()) << c.name;
            if (language == NebrikShared::AppLanguage::en)
                EXPECT_EQ(parsed.error, c.inEnglish) << c.name;
            else
                EXPECT_FALSE(parsed.error.isEmpty() || parsed.error == c.inEnglish)
                    << c.name << ": " << parsed.error.toStdString();
        }
    }
    // The position of the refused file is in the text whatever the language.
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::ko);
    EXPECT_TRUE(ApplicationRequests::action("pin", {QStringList{"file:///a", "file:///b", "b"}})
                    .error.contains(QStringLiteral("3")));
}

TEST(ApplicationRequestDescription, NamesKindsButNeverTheContent)
{
    const Request open =
        Request::open({QUrl("stikto://pin?text=secret"), file("/home/me/secret.png"), QUrl("stikto://nonsense")});
    EXPECT_EQ(open.description(), QStringLiteral("open: command pin, file, no command"));
    EXPECT_EQ(Request::pin({QStringLiteral("secret")}).description(), QStringLiteral("pin: text"));
    EXPECT_EQ(Request::pin({QList<QUrl>{file("/a"), file("/b")}}).description(), QStringLiteral("pin: 2 file(s)"));
}

struct ArgumentsCase {
    const char* name;
    QStringList arguments;
    QStringList uris;
};

class StartArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(StartArguments, BecomeURIs)
{
    EXPECT_EQ(LaunchArguments::uris(GetParam().arguments, QStringLiteral("/home/me/Pictures")), GetParam().uris);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartArguments,
    ::testing::Values(
        ArgumentsCase{.name = "None", .arguments = {}, .uris = {}},
        ArgumentsCase{.name = "CommandURLsKeptAsGiven",
                      .arguments = {"stikto://pin?text=a+b", "Stikto-Local:new"},
                      .uris = {"stikto://pin?text=a+b", "Stikto-Local:new"}},
        ArgumentsCase{.name = "FileURLKept", .arguments = {"file:///tmp/a%20b.png"}, .uris = {"file:///tmp/a%20b.png"}},
        ArgumentsCase{.name = "RelativePath", .arguments = {"cat.png"}, .uris = {"file:///home/me/Pictures/cat.png"}},
        ArgumentsCase{.name = "AbsolutePathEncoded",
                      .arguments = {"/tmp/50% #1.png"},
                      .uris = {"file:///tmp/50%25%20%231.png"}},
        // A web address is pinned as a link, never taken for a file of that name.
        ArgumentsCase{.name = "WebAddressIsAPinOfTheLink",
                      .arguments = {"https://example.com", "HTTP://example.com/a b?q=1&r=2#top"},
                      .uris = {"stikto://pin?url=https%3A%2F%2Fexample.com",
                               "stikto://pin?url=HTTP%3A%2F%2Fexample.com%2Fa%20b%3Fq%3D1%26r%3D2%23top"}},
        ArgumentsCase{.name = "OtherSchemeIsAPath",
                      .arguments = {"ftp://example.com", "http:notes.txt"},
                      .uris = {"file:///home/me/Pictures/ftp://example.com",
                               "file:///home/me/Pictures/http:notes.txt"}},
        ArgumentsCase{.name = "LeadingSlashesAreOne",
                      .arguments = {"//tmp/a.png", "///b"},
                      .uris = {"file:///tmp/a.png", "file:///b"}},
        ArgumentsCase{.name = "LeadingColonIsARelativePath",
                      .arguments = {":notes.txt", "://new"},
                      .uris = {"file:///home/me/Pictures/:notes.txt", "file:///home/me/Pictures/://new"}},
        ArgumentsCase{.name = "ToolkitOptionsSkipped",
                      .arguments = {"-platform", "xcb", "--display", ":1", "-reverse", "a.png"},
                      .uris = {"file:///home/me/Pictures/a.png"}},
        ArgumentsCase{.name = "AfterDoubleDashEverythingIsATarget",
                      .arguments = {"--", "-dash.png", "--"},
                      .uris = {"file:///home/me/Pictures/-dash.png", "file:///home/me/Pictures/--"}},
        ArgumentsCase{.name = "EmptyArgumentIgnored", .arguments = {""}, .uris = {}}));

}  // namespace
}  // namespace StiktoApp

namespace StiktoApp {
namespace {

// Options nobody knows and commands Stikto does not have are named, so that
// the start refuses them; the toolkit's own options, a known command and what
// follows "--" are not.
TEST(StartArguments, UnknownOptionsAndCommandsAreNamed)
{
    const struct {
        const char* name;
        QStringList arguments;
        QStringList unknownOptions;
        QStringList unknownCommands;
    } cases[] = {
        {"nothing unknown",
         {"-platform", "xcb", "--reverse", "-qmljsdebugger=port:1", "stikto://new", "stikto://pin?text=a", "a.png"},
         {},
         {}},
        {"unknown options", {"--bogus-option", "-x", "a.png", "-help"}, {"--bogus-option", "-x", "-help"}, {}},
        {"unknown commands",
         {"stikto://bogus", "stikto-local:nonsense?x=1", "stikto://history", "stikto://group?name=A"},
         {},
         {"stikto://bogus", "stikto-local:nonsense?x=1"}},
        {"after the double dash a dash is a file", {"--", "--bogus-option"}, {}, {}},
        {"a value taken by an option is not a command", {"-display", "stikto://bogus"}, {}, {}},
    };
    for (const auto& c : cases) {
        const LaunchArguments::Parsed parsed = LaunchArguments::parse(c.arguments, QStringLiteral("/home/me"));
        EXPECT_EQ(parsed.unknownOptions, c.unknownOptions) << c.name;
        EXPECT_EQ(parsed.unknownCommands, c.unknownCommands) << c.name;
    }
}

}  // namespace
}  // namespace StiktoApp
