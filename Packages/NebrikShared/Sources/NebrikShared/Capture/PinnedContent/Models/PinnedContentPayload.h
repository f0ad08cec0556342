#pragma once
// What one sticker shows. Every way of pinning ends in a PinnedContentPayload: an
// image (a still image, an animated GIF, or a video with its first frame), text
// or code, a file card, a PDF, a web page, an audio file, any other document,
// or colour swatches. Payloads are plain values, copied freely; the QImage of
// an image payload is shared between copies.
//
// The kind order is the tag order that content views switch on.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedColorPayload.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace NebrikShared {

struct PinnedImagePayload {
    // The absolute path of the image or video file.
    struct ImageFile {
        QString path;
        bool operator==(const ImageFile&) const = default;
    };
    // Bytes that came from a pasteboard and have no file.
    struct ImageData {
        bool operator==(const ImageData&) const = default;
    };
    using Source = std::variant<ImageFile, ImageData>;

    // The picture shown; a video's first frame.
    QImage image;
    // The encoded bytes behind the image: the file's, the pasteboard's, or a
    // video's first frame as PNG.
    QByteArray data;
    // The type identifier of `data` ("public.png", "public.jpeg", …).
    QString pasteboardType;
    QString title;
    Source source = ImageData{};
    // Set when the sticker plays a video.
    std::optional<QString> videoPath = std::nullopt;
    // The size in points at which the image is first shown; without it the
    // window derives one from the pixel size and the screen's scale.
    std::optional<QSizeF> displayPointSize = std::nullopt;
};

struct PinnedTextPayload {
    QString text;
    QString title;
    // Shown as source code: monospaced and coloured.
    bool isCode = false;
    // The text offered was longer than a pin takes: only its first this many
    // bytes (UTF-8) are the text, and the card says so.
    std::optional<qint64> cutAtBytes = std::nullopt;
};

// The four kinds that show a file by its absolute path: `url` is its file URL and
// `title` the last component of its path.
struct PinnedFilePayload {
    QString path;
    QUrl url() const { return QUrl::fromLocalFile(path); }
    QString title() const;
};

struct PinnedPDFPayload {
    QString path;
    QUrl url() const { return QUrl::fromLocalFile(path); }
    QString title() const;
};

struct PinnedAudioPayload {
    QString path;
    QUrl url() const { return QUrl::fromLocalFile(path); }
    QString title() const;
};

struct PinnedDocumentPayload {
    QString path;
    QUrl url() const { return QUrl::fromLocalFile(path); }
    QString title() const;
};

struct PinnedLinkPayload {
    QUrl url;
    // The text the link was made from, as pasted or typed.
    QString text;
    // The host, else the text (a mail address has no host).
    QString title() const;
};

struct PinnedContentPayload {
    enum class Kind { image, text, file, pdf, link, audio, document, color };
    using Value = std::variant<PinnedImagePayload, PinnedTextPayload, PinnedFilePayload, PinnedPDFPayload,
                               PinnedLinkPayload, PinnedAudioPayload, PinnedDocumentPayload, PinnedColorPayload>;

    Value value;

    PinnedContentPayload(PinnedImagePayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedTextPayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedFilePayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedPDFPayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedLinkPayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedAudioPayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedDocumentPayload payload) : value(std::move(payload)) {}
    PinnedContentPayload(PinnedColorPayload payload) : value(std::move(payload)) {}

    Kind kind() const { return Kind(value.index()); }
    template <typename Record>
    const Record* get() const
    {
        return std::get_if<Record>(&value);
    }
    template <typename Record>
    Record* get()
    {
        return std::get_if<Record>(&value);
    }

    QString title() const;
    // Audio 240 × 96, colour 72 × 72, everything else 160 × 90 points.
    QSizeF minimumStickerSize() const;
    // Rotation and flips: still images and animations, not videos.
    bool allowsImageTransforms() const;
    bool allowsSaveToFile() const;
    // Still images only: not videos, not animations.
    bool allowsAnnotationEditing() const;

    // Writes the payload to the pasteboard as a derived write of this program:
    // text, a link's URL or the colours' lines as text; a file's or a video's file
    // URL; a still image's own bytes under its own type. A write the window system
    // refuses is dropped.
    void copyToPasteboard(Platform::Pasteboard& pasteboard) const;
};

namespace PinnedContentPayloadKinds {
// The raw value is the case name.
QString toRaw(PinnedContentPayload::Kind kind);
std::optional<PinnedContentPayload::Kind> fromRaw(QStringView raw);
const QList<PinnedContentPayload::Kind>& allCases();
}  // namespace PinnedContentPayloadKinds

}  // namespace NebrikShared
