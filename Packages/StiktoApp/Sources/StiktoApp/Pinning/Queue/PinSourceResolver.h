#pragma once
// Turns what the person hands the application into sticker payloads: a
// pasteboard (the clipboard, a drop, the "pin" service), one file, typed
// text, or a pin command. Nothing here reports an error: that nothing can be pinned is an empty
// list or an absent payload, and the caller decides what that means (a beep).
//
// A pasteboard is decided by the first of these that applies: its file URLs
// (alone, even when none of them resolves); a colour object; colours written
// in its text; the shared payload resolver's payloads, each text refined to
// colour or code; the first picture under a MIME type of its own (image/bmp,
// image/webp) that decodes, as PNG; the first web URL on it, as a link.
//
// Files are outside input. A path is read only when it names a regular file,
// and then within fixed bounds (text files up to 256 KiB, images up to the
// shared resolver's limit); a FIFO, socket or device, or a file of the
// kernel's pseudo file systems (/proc, /sys), whatever its name, is never
// opened nor pinned, and the log says why. Everything but mayGivePayloads'
// look at files runs synchronously on the caller's thread, and may run on any
// thread.
#include "NebrikCore/Models/Representation.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "StiktoApp/Pinning/StiktoURLCommand.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace StiktoApp::PinSourceResolver {

using NebrikShared::PinnedContentPayload;

// Lower-case extensions.
const QSet<QString>& sharedImageExtensions();
const QSet<QString>& documentExtensions();
const QSet<QString>& sourceExtensions();
const QSet<QString>& subtitleExtensions();
const QSet<QString>& codeDataExtensions();

// The ten pasteboard types every drop target of the application accepts.
const QStringList& acceptedDragTypes();

// Text files longer than this are not read as source text.
inline constexpr qint64 maxSourceTextBytes = 262144;
// The longer side of an image decoded here, in pixels.
inline constexpr int maxDecodedPixel = 8192;
// No browser takes a longer web address (in UTF-16 units): a longer text, a
// minified file or an encoded blob, is text, and is not parsed as an address.
inline constexpr qsizetype maxWebURLLength = 2 * 1024 * 1024;

QList<PinnedContentPayload> payloads(const Platform::Pasteboard& pasteboard);
// Whether payloads() may give something for the content, judged from its types
// and file metadata alone (nothing is read or decoded): file URLs of which one
// names a file or folder that may be pinned, a colour object, or a non-empty
// representation of a type the pasteboard's table knows (not a marker) or of
// a picture's MIME type. The files are looked at through FileLooks, within
// its bound: one that does not answer by then counts as one that may be
// pinned (it waits in its turn as a stalled read does).
bool mayGivePayloads(const NebrikCore::Representations& representations);
// Whether an offer read whole (the clipboard's) can be shown, judged before
// anyone is told that it was kept: false only for an offer of pictures whose
// picture (the one it would be pinned as) no decoder reads the header of,
// with nothing else on it to pin; nothing is decoded. A picture under a MIME
// type of its own (image/bmp, image/webp) is one that a decoder reads.
bool mayShow(const NebrikCore::Representations& offer);
// The types of the pictures on an offer, as MIME types, once each.
QStringList pictureTypes(const NebrikCore::Representations& offer);
// The content within the bounds its decoding keeps to: text representations
// cut to maxSourceTextBytes (on a whole UTF-8 sequence), images larger than the
// shared resolver's file limit left out; each cut or left out with a line in
// the log.
NebrikCore::Representations bounded(NebrikCore::Representations representations);
QList<PinnedContentPayload> payloads(const NebrikCore::Representations& representations);
// The payloads of the content within those bounds; a text payload taken from a
// text that was cut says so (cutAtBytes), so that its sticker tells the person.
QList<PinnedContentPayload> boundedPayloads(const NebrikCore::Representations& representations);

// The payload of one file, given by its absolute path; nothing when no file is
// there. The path is the one recorded in the payload and its title.
std::optional<PinnedContentPayload> payloadForFile(const QString& path);

// A link for a web address, else text, code or colour. Nothing for blank text.
std::optional<PinnedContentPayload> payloadForTypedText(const QString& text, const QString& title);
// The http or https URL that typed text denotes: the text itself when it has
// such a scheme and a host, else "https://" and the text when that gives a host
// with an inner dot. Nothing for text with white space or another scheme, nor
// for text longer than maxWebURLLength.
std::optional<QUrl> webURL(const QString& trimmedText);
// A link for an http or https URL; nothing for any other.
std::optional<PinnedContentPayload> webPayload(const QUrl& url, const QString& text);
// What a pin command pins: its web page as a link, or its text as typed text
// titled `noteTitle`. Nothing for any other command, nor for a blank text.
std::optional<PinnedContentPayload> payloadForCommand(const StiktoURLCommand& command, const QString& noteTitle);
// A text payload not yet marked as code becomes colours when its text reads as
// colours, else code when it reads as code. Any other payload is unchanged.
PinnedContentPayload refined(PinnedContentPayload payload);
// Judged by the title's extension first; without one (or with white space in
// the title) by the content alone.
bool isCode(const QString& text, const QString& title);

// The owner of the content marked it concealed (a password manager's hint) or
// transient: it is not for showing on the screen on behalf of another program.
bool isConcealed(const NebrikCore::Representations& representations);

}  // namespace StiktoApp::PinSourceResolver
