#include "NebrikPasteboard/PasteboardReader.h"

#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Hashing/ContentHash.h"
#include "NebrikCore/Models/ClipColor.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/PlainTextDecoding.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikCore/Titles/TitleHeuristic.h"
#include "NebrikPasteboard/SensitiveFilter.h"
#include "NebrikPasteboard/VideoThumbnailMaker.h"
#include "Platform/Text/UnicodeText.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <algorithm>

namespace NebrikPasteboard {

using NebrikCore::CaptureConfig;
using NebrikCore::CapturedClip;
using NebrikCore::ClipColor;
using NebrikCore::ClipKind;
namespace ClipKinds = NebrikCore::ClipKinds;
using NebrikCore::ClipSubkind;
namespace ClipSubkinds = NebrikCore::ClipSubkinds;
namespace ContentHash = NebrikCore::ContentHash;
namespace FileURLPathDecoder = NebrikCore::FileURLPathDecoder;
namespace PlainTextDecoding = NebrikCore::PlainTextDecoding;
using NebrikCore::Representation;
using NebrikCore::Representations;
using NebrikCore::SourceApp;
namespace TitleHeuristic = NebrikCore::TitleHeuristic;
namespace UTI = NebrikCore::UTI;

namespace {

QByteArray prefix(const QByteArray& data, qsizetype bytes)
{
    return data.size() <= bytes ? data : data.first(bytes);
}

QStringList allPlainTextCandidates(const Representations& representations)
{
    QStringList candidates;
    for (const QString& uti : PlainTextDecoding::preferredUTIs()) {
        for (const Representation& representation : representations) {
            if (representation.uti != uti)
                continue;
            const auto text =
                PlainTextDecoding::decodePrefix(prefix(representation.data, PasteboardReader::kPlainTextPrefix), uti);
            if (text && !text->isEmpty())
                candidates.append(*text);
        }
    }
    return candidates;
}

// The first representation of the most preferred plain-text type present.
const Representation* plainTextData(const Representations& representations)
{
    for (const QString& uti : PlainTextDecoding::preferredUTIs())
        if (const Representation* representation = firstOfType(representations, uti))
            return representation;
    return nullptr;
}

std::optional<QByteArray> firstImageData(const Representations& representations)
{
    for (const Representation& representation : representations)
        if (UTI::isImage(representation.uti))
            return representation.data;
    return std::nullopt;
}

// The text after the last full stop of the last path component.
QString pathExtension(const QString& path)
{
    QStringView name(path);
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    name = name.sliced(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.sliced(dot + 1).toString();
}

QString lastPathComponent(const QString& path)
{
    QStringView name(path);
    while (name.size() > 1 && name.endsWith(u'/'))
        name.chop(1);
    if (name == u"/")
        return QStringLiteral("/");
    return name.sliced(name.lastIndexOf(u'/') + 1).toString();
}

ClipSubkind detectSubkind(ClipKind kind, const std::optional<QString>& plainText,
                          const Representations& representations)
{
    if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        if (paths.size() == 1) {
            const QString extension = pathExtension(paths.first());
            if (UTI::isImageFileExtension(extension))
                return ClipSubkind::imageFile;
            if (UTI::isVideoFileExtension(extension))
                return ClipSubkind::videoFile;
            if (UTI::isAudioFileExtension(extension))
                return ClipSubkind::audioFile;
            if (UTI::isArchiveFileExtension(extension))
                return ClipSubkind::archiveFile;
            if (UTI::isDocumentFileExtension(extension))
                return ClipSubkind::documentFile;
        }
    }
    return ClipSubkinds::detect(kind, plainText);
}

QString contentHash(ClipKind kind, const Representations& representations, const std::optional<QString>& plainText)
{
    if (kind == ClipKind::fileURL)
        return ContentHash::fileURLs(FileURLPathDecoder::paths(representations));
    if (kind == ClipKind::image)
        return ContentHash::image(firstImageData(representations).value_or(QByteArray()));
    if (const Representation* representation = plainTextData(representations))
        return ContentHash::textData(representation->data);
    if (plainText && !plainText->isEmpty())
        return ContentHash::text(*plainText);
    return ContentHash::representations(representations);
}

std::optional<QString> proprietaryPayloadLabel(const Representations& representations)
{
    const Representation* html = firstOfType(representations, UTI::html);
    if (!html)
        return std::nullopt;
    const auto text =
        PlainTextDecoding::decodePrefix(prefix(html->data, PasteboardReader::kHTMLLabelPrefix), UTI::html);
    if (!text)
        return std::nullopt;
    if (text->contains(u"(figma)") || text->contains(u"(figmeta)"))
        return QStringLiteral("Figma");
    if (text->contains(u"google-sheets-html-origin"))
        return QStringLiteral("Google Sheets");
    if (text->contains(u"docs-internal-guid-"))
        return QStringLiteral("Google Docs");
    return std::nullopt;
}

std::optional<QString> imageDimensionsTitle(const std::optional<QByteArray>& data)
{
    if (!data)
        return std::nullopt;
    QByteArray bytes = *data;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    const QSize size = reader.size();  // the stored size, read from the header
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return std::nullopt;
    return QString::number(size.width()) + QStringLiteral(" \u00D7 ") + QString::number(size.height());
}

}  // namespace

QString PasteboardReader::strippedHTML(const QString& html)
{
    static const QRegularExpression comments(QStringLiteral("<!--[\\s\\S]*?-->"));
    static const QRegularExpression openComment(QStringLiteral("<!--[\\s\\S]*$"));
    static const QRegularExpression tags(QStringLiteral("<[^>]+>"));
    static const QRegularExpression openTag(QStringLiteral("<[a-zA-Z/!][^>]*$"));
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QString blank = QStringLiteral(" ");
    QString text = html;
    text.replace(comments, blank);
    text.replace(openComment, blank);
    text.replace(tags, blank);
    text.replace(openTag, blank);
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&nbsp;"), blank);
    text.replace(whiteSpace, blank);
    return Platform::UnicodeText::trimmed(text);
}

std::optional<QString> PasteboardReader::derivePlainText(const Representations& representations)
{
    QStringList candidates = allPlainTextCandidates(representations);
    if (const Representation* html = firstOfType(representations, UTI::html)) {
        if (const auto text = PlainTextDecoding::decodePrefix(prefix(html->data, kHTMLTextPrefix), UTI::html)) {
            const QString stripped = strippedHTML(*text);
            if (!stripped.isEmpty())
                candidates.append(stripped);
        }
    }
    if (auto color = ClipColor::preferredDisplayText(candidates))
        return color;
    const Representation* preferred = plainTextData(representations);
    if (!preferred) {
        if (candidates.isEmpty())
            return std::nullopt;
        return candidates.first();
    }
    return PlainTextDecoding::decodePrefix(prefix(preferred->data, kPlainTextPrefix), preferred->uti);
}

QString PasteboardReader::preview(ClipKind kind, const std::optional<QString>& plainText,
                                  const Representations& representations, const std::optional<SourceApp>& source)
{
    const auto label = proprietaryPayloadLabel(representations);
    std::optional<QString> base;
    if (plainText && !plainText->isEmpty()) {
        base = TitleHeuristic::title(*plainText);
    } else if (kind == ClipKind::color) {
        base = QStringLiteral("Color");
    } else if (kind == ClipKind::fileURL) {
        const QStringList paths = FileURLPathDecoder::paths(representations);
        base = paths.isEmpty() ? QStringLiteral("File") : lastPathComponent(paths.first());
    } else if (kind == ClipKind::image) {
        base = imageDimensionsTitle(firstImageData(representations)).value_or(QStringLiteral("Image"));
    }
    if (label)
        return base ? *label + QStringLiteral(" \u00B7 ") + *base : *label;
    if (base)
        return *base;
    if (source && source->name)
        return *source->name;
    return QStringLiteral("Clip");
}

std::optional<CapturedClip> PasteboardReader::makeClip(const RawPasteboard& raw, const CaptureConfig& config,
                                                       const QDateTime& now) const
{
    QStringList utis;
    for (const Representation& representation : raw.representations)
        utis.append(representation.uti);
    const std::optional<QString> sourceBundleID = raw.source ? raw.source->bundleID : std::nullopt;
    if (!SensitiveFilter::allows(utis, sourceBundleID, raw.frontmostBundleID, config))
        return std::nullopt;

    Representations kept;
    QStringList keptUTIs;
    for (const Representation& representation : raw.representations) {
        if (UTI::metadataMarkers().contains(representation.uti))
            continue;
        kept.append(representation);
        keptUTIs.append(representation.uti);
    }
    if (kept.isEmpty())
        return std::nullopt;

    CapturedClip clip;
    clip.plainText = derivePlainText(kept);
    clip.kind = ClipKinds::classify(keptUTIs, clip.plainText);
    if (clip.kind == ClipKind::other) {
        const QStringList paths = FileURLPathDecoder::paths(kept);
        // Existence only: nothing is opened here. A NUL inside a path would make
        // the system look at a shorter one.
        const auto exists = [](const QString& path) { return !path.contains(QChar(0)) && QFileInfo::exists(path); };
        if (std::any_of(paths.begin(), paths.end(), exists))
            clip.kind = ClipKind::fileURL;
    }
    clip.subkind = detectSubkind(clip.kind, clip.plainText, kept);
    clip.contentHash = contentHash(clip.kind, kept, clip.plainText);
    clip.preview = preview(clip.kind, clip.plainText, kept, raw.source);
    if (clip.kind == ClipKind::image) {
        clip.thumbnailPNG = thumbnailMaker.makePNG(firstImageData(kept));
    } else if (clip.kind == ClipKind::fileURL && clip.subkind == ClipSubkind::videoFile) {
        // The video layer opens only regular files, so a FIFO or device named by
        // the pasteboard cannot stall the reader.
        const QStringList paths = FileURLPathDecoder::paths(kept);
        if (!paths.isEmpty())
            clip.thumbnailPNG = VideoThumbnailMaker::firstFramePNG(paths.first(), thumbnailMaker.maxPixel);
    }
    clip.representations = kept;
    for (const Representation& representation : kept)
        clip.totalBytes += representation.byteSize();
    clip.source = raw.source;
    clip.capturedAt = now;
    return clip;
}

}  // namespace NebrikPasteboard
