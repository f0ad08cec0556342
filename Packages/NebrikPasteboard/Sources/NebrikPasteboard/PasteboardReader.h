#pragma once
// Turns a snapshot of the pasteboard into a captured clip: refuses writes that must
// not be recorded, drops the representations that only describe a write, derives
// the plain text, classifies and refines the content, hashes it, writes a one-line
// preview and makes a thumbnail.
#include "NebrikCore/Models/CaptureConfig.h"
#include "NebrikCore/Models/CapturedClip.h"
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/SourceApp.h"
#include "NebrikPasteboard/RawPasteboard.h"
#include "NebrikPasteboard/ThumbnailMaker.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace NebrikPasteboard {

struct PasteboardReader {
    // Bytes of each representation read as text.
    static constexpr qsizetype kPlainTextPrefix = 8192;
    static constexpr qsizetype kHTMLTextPrefix = 16384;
    static constexpr qsizetype kHTMLLabelPrefix = 4096;

    ThumbnailMaker thumbnailMaker;

    explicit PasteboardReader(ThumbnailMaker maker) : thumbnailMaker(maker) {}

    // Nothing when the write is refused or carries no content. Reads the file
    // system (whether decoded paths exist) and decodes images and video frames.
    std::optional<NebrikCore::CapturedClip> makeClip(const RawPasteboard& raw, const NebrikCore::CaptureConfig& config,
                                                     const QDateTime& now) const;

    // The clip's plain text from bounded prefixes of its data: a colour-looking
    // candidate first; else the most preferred plain-text type present (possibly
    // empty; nothing when it does not decode); else HTML stripped of markup.
    static std::optional<QString> derivePlainText(const NebrikCore::Representations& representations);

    // One-line title: a label of the producing application ("Figma", "Google
    // Sheets", "Google Docs") and " · " before the text's title, a colour's,
    // file's or image's name; the source application's name or "Clip" when nothing
    // else names the content.
    static QString preview(NebrikCore::ClipKind kind, const std::optional<QString>& plainText,
                           const NebrikCore::Representations& representations,
                           const std::optional<NebrikCore::SourceApp>& source);

    // HTML to text: comments and tags removed, the common entities replaced, white
    // space collapsed and trimmed.
    static QString strippedHTML(const QString& html);
};

}  // namespace NebrikPasteboard
