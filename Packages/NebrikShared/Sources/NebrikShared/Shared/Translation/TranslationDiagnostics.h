#pragma once
// The diagnostic log of everything translation does: every line goes to standard
// error behind "[Nebrik][Translate] " and, within 4 MiB per process, to
// translation.log in the product's log folder, stamped with the time of day.
// Nothing here ever reports a failure to its caller.
#include <QString>
#include <QUrl>

namespace NebrikShared {

namespace TranslationDiagnostics {

// Bytes of lines one process may append to translation.log.
inline constexpr qint64 byteBudget = 4194304;

// Writes one message. A caller writing a free note begins it with "note  ".
void write(const QString& message);

// translation.log in the log folder ($XDG_STATE_HOME/<bundle id>/Logs).
QUrl logURL();

// Test hook: closes the file and forgets the bytes written, as in a new process.
namespace Testing {
void reset();
}

}  // namespace TranslationDiagnostics

}  // namespace NebrikShared
