#pragma once
// Why a request was not carried out, as the keys of the localisation tables
// and their arguments, so that the one who reads it can word it in its own
// language. A later start of the program hands its arguments to the running
// copy and prints the answer; the two may have been started in different
// languages (another LANG in another terminal), and the later start's lines
// are all in its own. It asks for the reasons as keys (reasonsAsKeysOption in
// the call's platform data), and the running copy then answers them as
// encoded() gives them; every other caller gets the text.
//
// Decoding never trusts the answer further than the tables do: a key the
// tables lack is shown as itself, and arguments only fill a text's
// placeholders. Neither reaches a terminal with a control character: one
// that holds any has them escaped (LaunchDiagnostics::escapeControlCharacters),
// while one without, a path the running copy escaped already, stays as sent.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace StiktoApp {

struct RequestReason {
    QString key;
    // Texts (QString) and whole numbers (qint64), as the key's text takes them.
    QVariantList arguments;
    friend bool operator==(const RequestReason&, const RequestReason&) = default;
};

namespace RequestReasons {

inline const QString reasonsAsKeysOption = QStringLiteral("app.nebrik.stikto.reasons-as-keys");

// The reasons in the interface language, one line each.
QString text(const QList<RequestReason>& reasons);
// A JSON array of arrays: the key, then its arguments.
QString encoded(const QList<RequestReason>& reasons);
// None when the text is not such an array (an older copy's words).
std::optional<QList<RequestReason>> decoded(const QString& encodedReasons);
// Another program's words shown as they came, line by line, with the control
// characters of each line escaped as decoded() escapes them.
QString escapedLines(const QString& text);

// Why a local file cannot be pinned: it is not there or is never opened (a
// FIFO, a device, a socket, a kernel pseudo file). None when it may be. Only
// metadata is read, so a FIFO never holds the caller, and it is read off the
// caller's thread (FileLooks): a file whose stat does not answer within the
// bound (on a share that stopped answering) is not refused, it is pinned or
// told later as one whose read does not answer. What is never opened is
// logged unless `logs` is false (a later start, which writes nothing).
std::optional<RequestReason> fileRefusal(const QString& path, bool logs = true);
// fileRefusal() of each path, all within one bound.
QList<std::optional<RequestReason>> fileRefusals(const QStringList& paths, bool logs = true);

}  // namespace RequestReasons

}  // namespace StiktoApp
