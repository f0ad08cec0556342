#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPath.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageFrameCount.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "Platform/Enum/Overloaded.h"

namespace NebrikShared {

using namespace NebrikCore;
using namespace NebrikPasteboard;

using Platform::Overloaded;

QString PinnedFilePayload::title() const
{
    return PinnedContentPath::lastPathComponent(path);
}

QString PinnedPDFPayload::title() const
{
    return PinnedContentPath::lastPathComponent(path);
}

QString PinnedAudioPayload::title() const
{
    return PinnedContentPath::lastPathComponent(path);
}

QString PinnedDocumentPayload::title() const
{
    return PinnedContentPath::lastPathComponent(path);
}

QString PinnedLinkPayload::title() const
{
    const QString host = url.host();
    return host.isEmpty() ? text : host;
}

QString PinnedContentPayload::title() const
{
    return std::visit(Overloaded{
                          [](const PinnedImagePayload& image) { return image.title; },
                          [](const PinnedTextPayload& text) { return text.title; },
                          [](const auto& record) { return record.title(); },
                      },
                      value);
}

QSizeF PinnedContentPayload::minimumStickerSize() const
{
    switch (kind()) {
    case Kind::audio: return {240, 96};
    case Kind::color: return {72, 72};
    default: return {160, 90};
    }
}

bool PinnedContentPayload::allowsImageTransforms() const
{
    const auto* image = get<PinnedImagePayload>();
    return image && !image->videoPath;
}

bool PinnedContentPayload::allowsSaveToFile() const
{
    return kind() == Kind::image;
}

bool PinnedContentPayload::allowsAnnotationEditing() const
{
    const auto* image = get<PinnedImagePayload>();
    return image && !image->videoPath && !PinnedImageFrameCount::isMultiFrame(image->data);
}

void PinnedContentPayload::copyToPasteboard(Platform::Pasteboard& pasteboard) const
{
    constexpr OwnPasteboardWrite kind = OwnPasteboardWrite::derived;
    const auto writeFile = [&](const QString& path) {
        OwnPasteboard::write(kind, QList<QUrl>{QUrl::fromLocalFile(path)}, pasteboard);
    };
    std::visit(Overloaded{
                   [&](const PinnedImagePayload& image) {
                       if (image.videoPath)
                           writeFile(*image.videoPath);
                       else
                           OwnPasteboard::write(kind, image.data, image.pasteboardType, pasteboard);
                   },
                   [&](const PinnedTextPayload& text) { OwnPasteboard::write(kind, text.text, pasteboard); },
                   [&](const PinnedLinkPayload& link) {
                       OwnPasteboard::write(kind, link.url.toString(QUrl::FullyEncoded), pasteboard);
                   },
                   [&](const PinnedColorPayload& colors) {
                       OwnPasteboard::write(kind, colors.text(PinnedColor::Format::hex), pasteboard);
                   },
                   [&](const auto& file) { writeFile(file.path); },
               },
               value);
}

namespace PinnedContentPayloadKinds {

const QList<PinnedContentPayload::Kind>& allCases()
{
    using Kind = PinnedContentPayload::Kind;
    static const QList<Kind> cases{Kind::image, Kind::text,  Kind::file,     Kind::pdf,
                                   Kind::link,  Kind::audio, Kind::document, Kind::color};
    return cases;
}

QString toRaw(PinnedContentPayload::Kind kind)
{
    using Kind = PinnedContentPayload::Kind;
    switch (kind) {
    case Kind::image: return QStringLiteral("image");
    case Kind::text: return QStringLiteral("text");
    case Kind::file: return QStringLiteral("file");
    case Kind::pdf: return QStringLiteral("pdf");
    case Kind::link: return QStringLiteral("link");
    case Kind::audio: return QStringLiteral("audio");
    case Kind::document: return QStringLiteral("document");
    case Kind::color: return QStringLiteral("color");
    }
    return {};
}

std::optional<PinnedContentPayload::Kind> fromRaw(QStringView raw)
{
    for (PinnedContentPayload::Kind kind : allCases())
        if (toRaw(kind) == raw)
            return kind;
    return std::nullopt;
}

}  // namespace PinnedContentPayloadKinds

}  // namespace NebrikShared
