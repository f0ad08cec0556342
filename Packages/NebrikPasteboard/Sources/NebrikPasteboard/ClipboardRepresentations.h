#pragma once
// The Linux clipboard's content as type-identified representations and back,
// through the one table of PasteboardMimeTypes:
// - each URL of a text/uri-list is one representation: public.file-url for a
//   file URL, public.url for any other; written back, they join one list;
// - x-special/gnome-copied-files becomes NSFilenamesPboardType (a property list
//   of the paths) and back ("copy" and the file URLs);
// - UTF-8 plain text is also offered as plain "text/plain", so that every X
//   client finds it as UTF8_STRING;
// - a write that carries the transient marker also carries KDE's
//   password-manager hint ("secret"), so that Linux clipboard managers skip it
//   as well;
// - MIME types outside the table are read under their own name; identifiers
//   outside the table have no clipboard form and are not written.
// Every other pair carries the same bytes on both sides.
#include "NebrikCore/Models/Representation.h"
#include "Platform/Pasteboard/Pasteboard.h"

namespace NebrikPasteboard {

namespace ClipboardRepresentations {

NebrikCore::Representations fromClipboard(const QList<Platform::PasteboardRepresentation>& clipboard);
QList<Platform::PasteboardRepresentation> toClipboard(const NebrikCore::Representations& representations);

// The pasteboard's current content.
NebrikCore::Representations read(const Platform::Pasteboard& pasteboard);

}  // namespace ClipboardRepresentations

}  // namespace NebrikPasteboard
