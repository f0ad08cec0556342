#pragma once
// A finer reading of a clip's content than its kind (code, link, colour, e-mail
// address, table, a file of a known kind, …), with the text heuristics behind it.
#include "NebrikCore/Models/ClipKind.h"

#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace NebrikCore {

enum class ClipSubkind {
    code,
    link,
    color,
    email,
    table,
    imageFile,
    videoFile,
    audioFile,
    archiveFile,
    documentFile,
    screenshot,
    recording,
    none,
};

// The raw value is the case name.
RawTexts<u"code", u"link", u"color", u"email", u"table", u"imageFile", u"videoFile", u"audioFile", u"archiveFile",
         u"documentFile", u"screenshot", u"recording", u"none">
    rawValues(ClipSubkind);

namespace ClipSubkinds {

// videoFile and recording are video files; only audioFile is an audio file.
bool isVideoFile(ClipSubkind subkind);
bool isAudioFile(ClipSubkind subkind);

// none for colour clips and blank text; then colour text, a one-line link, a
// one-line e-mail address, tab-separated rows, code, or none.
ClipSubkind detect(ClipKind kind, const std::optional<QString>& plainText);

// The URL of a link-looking text, or nothing.
std::optional<QUrl> linkURL(const std::optional<QString>& text);

// One line without blanks, beginning with http://, https://, ftp:// or mailto:
// (case-sensitive).
bool looksLikeURL(QStringView text);
// #rgb, #rrggbb or #rrggbbaa, or text beginning with rgb(, rgba( or hsl(.
bool looksLikeColor(QStringView text);
// A non-empty local part, an at sign, and a domain with a full stop not at its end.
bool looksLikeEmail(QStringView text);
// At least two of the code tokens ({ } ; => () func def class import const let var </ />).
bool looksLikeCode(QStringView text);

}  // namespace ClipSubkinds

}  // namespace NebrikCore
