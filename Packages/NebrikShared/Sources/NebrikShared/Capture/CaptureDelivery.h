#pragma once
// One capture the output sink has carried out: a screenshot's PNG or a
// recording's file, where it was saved, whether the clipboard holds it, and
// the screen rectangle it was taken from (global points, y up).
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>

namespace NebrikShared {

struct CaptureDelivery {
    struct Image {
        QByteArray png;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Media {
        QString path;
        friend bool operator==(const Media&, const Media&) = default;
    };
    using Content = std::variant<Image, Media>;

    Content content;
    std::optional<QString> filePath;
    bool copiedToClipboard = false;
    std::optional<QRectF> sourceRect;

    // The PNG of an image delivery; nothing for media.
    std::optional<QByteArray> imageData() const
    {
        if (const auto* image = std::get_if<Image>(&content))
            return image->png;
        return std::nullopt;
    }

    friend bool operator==(const CaptureDelivery&, const CaptureDelivery&) = default;
};

}  // namespace NebrikShared
