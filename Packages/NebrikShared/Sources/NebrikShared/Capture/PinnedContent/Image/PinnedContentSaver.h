#pragma once
// Saving an image sticker's content to a file the person chooses: a video
// sticker's file is copied, any other image is written as PNG. Main thread only.
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Platform {
class SavePanel;
}

namespace NebrikShared::PinnedContentSaver {

// The PNG bytes of an image: its own data when that is PNG, else the image
// encoded as PNG (the decoded data, else the payload's picture). Nothing when no
// PNG can be made: never bytes of another format under a PNG name.
std::optional<QByteArray> pngData(const PinnedImagePayload& payload);
// Asks the panel for a PNG file, proposed under the name `now` gives, and
// writes the image there atomically (AnnotationFileSaver).
void savePNG(const PinnedImagePayload& payload, Platform::SavePanel& panel, const QDateTime& now);
// The same for PNG bytes already made (an annotated capture).
void savePNG(const QByteArray& png, Platform::SavePanel& panel, const QDateTime& now);

enum class VideoCopyResult { copied, sameFile, failed };
// Copies the video without ever touching the source: onto itself nothing
// happens; otherwise the copy goes to a temporary file in the destination's
// folder and is renamed over the destination only once it is complete, so a
// failure leaves both files as they were.
VideoCopyResult copyVideo(const QString& source, const QString& destination);
// Asks for a destination, proposing the file's own name and type, and copies
// the video there; a failure is told to the person.
void saveVideo(const QString& path, Platform::SavePanel& panel);

}  // namespace NebrikShared::PinnedContentSaver
