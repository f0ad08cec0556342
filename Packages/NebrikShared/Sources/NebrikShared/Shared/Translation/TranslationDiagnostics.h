#pragma once
// The diagnostic log of everything translation does: every line goes to standard
// error behind "[Nebrik][Translate] " and, within 4 MiB per process, to
// translation.log in the product's log folder, stamped with the time of day.
// The file is opened once per process as the launch log is: a private regular
// file of this user, never through a link, renamed to translation.log.1 first
// when larger than 1 MiB; a log that cannot be opened is said once on standard
// error. Nothing here ever reports a failure to its caller.
#include <QHash>
#include <QString>
#include <QUrl>

namespace NebrikShared {

namespace TranslationDiagnostics {

// Bytes of lines one process may append to translation.log.
inline constexpr qint64 byteBudget = 4194304;
// A larger translation.log is renamed to translation.log.1 when first opened.
inline constexpr qint64 rotationThreshold = 1048576;

// Writes one message. A caller writing a free note begins it with "note  ".
void write(const QString& message);

// Process-wide totals (how many availability checks, say): adds the value to
// the named total, which starts at 0. Any thread.
void global(const QString& name, double add);
// Every total so far.
QHash<QString, double> globals();

// translation.log in the log folder ($XDG_STATE_HOME/<bundle id>/Logs); empty
// when there is no log folder of this user.
QUrl logURL();

// Test hook: closes the file and forgets the bytes written and the totals, as
// in a new process.
namespace Testing {
void reset();
}

}  // namespace TranslationDiagnostics

}  // namespace NebrikShared
