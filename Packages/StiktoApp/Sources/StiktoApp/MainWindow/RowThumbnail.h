#pragma once
// The small previews of the main window's list rows. A file's preview is made
// by the thumbnail layer off the main thread, inside the file access of
// SecurityScopedFileAccess, and delivered on the main thread; an image sticker
// shows the image it already holds.
#include "NebrikShared/Shared/System/QuickLookThumbnail.h"

#include <QString>
#include <functional>

class QObject;

namespace StiktoApp {

// The picture, or the name of the file's theme icon when only that is known.
using RowThumbnail = NebrikShared::QuickLookThumbnail::Result;

// Starts making the thumbnail of a file and calls `done` later on the main
// thread, only while `context` lives.
using ThumbnailLoader =
    std::function<void(const QString& path, QObject* context, std::function<void(const RowThumbnail&)> done)>;

namespace RowThumbnails {

// Rows ask for previews of at most 96 points at scale 2.
inline constexpr double maxPixel = 96;
inline constexpr double scale = 2;

// The thumbnail layer on the thread pool.
ThumbnailLoader standard();

}  // namespace RowThumbnails

}  // namespace StiktoApp
