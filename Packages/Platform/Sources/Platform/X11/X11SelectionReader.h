#pragma once
// Reads what another program offers on an X selection (CLIPBOARD, PRIMARY)
// over a connection of its own, so that a large or slow transfer never holds up
// the thread that runs Qt's event loop. Qt reads a selection on its own
// connection, waiting on the caller's thread for the whole transfer.
//
// The owner's targets are asked for first (TARGETS); each target that names a
// type of content (a MIME type, a hint such as "x-kde-passwordManagerHint";
// not the protocol's own upper-case names) is then read in the owner's order,
// and UTF8_STRING as "text/plain" when the owner names no plain text itself. Both
// forms of transfer are read: the whole property at once, and INCR in chunks.
//
// Every target is read up to a byte limit, and no further: text (a type that
// starts with "text/") to `textBytes`, any other type to `otherBytes`. Text
// longer than its limit keeps its first `textBytes` + 1 bytes (the caller cuts
// it and says so); any other type longer than its limit is left out, and so is
// whatever would take the whole past `totalBytes`. What was cut or left out is
// listed in `Result::notes`. The whole read ends at `timeoutSeconds`: an owner
// that stops answering gives what was read until then.
//
// Blocking; any thread. Nothing here touches Qt's connection.
#include "Platform/Pasteboard/Pasteboard.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Platform::X11SelectionReader {

using Limits = PasteboardReadLimits;

struct Result {
    // In the owner's order; a text/uri-list as one representation per URL, as
    // Pasteboard::representations() gives it.
    QList<PasteboardRepresentation> representations;
    QStringList notes;
};

// Nothing when no X server can be reached; an empty result when the selection
// has no owner or the owner answers nothing.
std::optional<Result> read(const QString& selection, const Limits& limits);

}  // namespace Platform::X11SelectionReader
