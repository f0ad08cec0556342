#pragma once
// A command given to the application through a URL of its schemes, "stikto" and
// "stikto-local" (both understand the same commands):
//
//   stikto://pin?url=https://example.com     pin the web page as a link sticker
//   stikto://pin?text=Hello%20there          pin the text
//   stikto://clipboard   stikto://new   stikto://toggle   stikto://reopen
//   stikto://open   stikto://desktop   stikto://history   stikto://favorites
//   stikto://group?name=Work   stikto://group?ungrouped
//
// The command word is the host, or without a host the path between its slashes;
// its letter case does not matter. Query names match exactly; the first item of a
// name decides, and it counts only with a value that is not empty. Values are
// percent-decoded as UTF-8 and a "+" stays a plus sign. Only the value that
// decides is decoded.
//
// Parsing only reads the URL: every URL is outside input, and a command names
// nothing that is opened or run (a web page is handed on as a link, never fetched here).
#include "StiktoApp/MainWindow/StiktoMainModel.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace StiktoApp {

struct StiktoURLCommand {
    // An http or https URL with a host.
    struct PinWebPage {
        QUrl url;
        friend bool operator==(const PinWebPage&, const PinWebPage&) = default;
    };
    // Never empty.
    struct PinText {
        QString text;
        friend bool operator==(const PinText&, const PinText&) = default;
    };
    struct ShowMainWindow {
        StiktoMainModel::Section section = StiktoMainModel::Section::desktop;
        friend bool operator==(const ShowMainWindow&, const ShowMainWindow&) = default;
    };
    // No name: the stickers that belong to no group.
    struct SwitchGroup {
        std::optional<QString> name;
        friend bool operator==(const SwitchGroup&, const SwitchGroup&) = default;
    };
    struct PinClipboard {
        friend bool operator==(const PinClipboard&, const PinClipboard&) = default;
    };
    struct Compose {
        friend bool operator==(const Compose&, const Compose&) = default;
    };
    struct ToggleAll {
        friend bool operator==(const ToggleAll&, const ToggleAll&) = default;
    };
    struct ReopenClosed {
        friend bool operator==(const ReopenClosed&, const ReopenClosed&) = default;
    };

    std::variant<PinWebPage, PinText, ShowMainWindow, SwitchGroup, PinClipboard, Compose, ToggleAll, ReopenClosed>
        value;

    static StiktoURLCommand pinWebPage(QUrl url) { return {PinWebPage{std::move(url)}}; }
    static StiktoURLCommand pinText(QString text) { return {PinText{std::move(text)}}; }
    static StiktoURLCommand showMainWindow(StiktoMainModel::Section section) { return {ShowMainWindow{section}}; }
    static StiktoURLCommand switchGroup(std::optional<QString> name) { return {SwitchGroup{std::move(name)}}; }
    static StiktoURLCommand pinClipboard() { return {PinClipboard{}}; }
    static StiktoURLCommand compose() { return {Compose{}}; }
    static StiktoURLCommand toggleAll() { return {ToggleAll{}}; }
    static StiktoURLCommand reopenClosed() { return {ReopenClosed{}}; }

    template <typename Case>
    const Case* as() const
    {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const StiktoURLCommand&, const StiktoURLCommand&) = default;

    // The command the URL names; nothing for any other URL.
    static std::optional<StiktoURLCommand> parse(const QUrl& url);

    // The case's name ("pinText", "switchGroup" ...), for diagnostics: it carries
    // none of the command's values.
    QString caseName() const;

    // For diagnostics: the case's name of a command other than a pin, and
    // "pin" for a pin without reading its query (Qt reads the query of a text
    // of megabytes for a good part of a second); nothing for a URL of another
    // scheme or an unknown word.
    static std::optional<QString> describe(const QUrl& url);

    // Whether the URL is of the two schemes with the command word "pin",
    // whatever its query gives: judged without reading the query.
    static bool isPin(const QUrl& url);

    // The two schemes, lower-cased.
    static bool isCommandScheme(const QString& scheme);
};

}  // namespace StiktoApp
