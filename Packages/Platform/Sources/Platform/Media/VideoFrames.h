#pragma once
// Still frames of video files. The decoding runs in a module of its own over the
// FFmpeg libraries, loaded on first use, so the program does not load FFmpeg at
// launch. When the module or the libraries are missing, no frame is returned.
#include <QImage>
#include <QString>

namespace Platform::VideoFrames {

// The first frame of the video in the file, turned upright as the stream's display
// matrix asks (a phone's portrait recording comes out portrait) and scaled down,
// never up, to fit inside maxPixel × maxPixel with its aspect ratio kept. Only a
// regular file is opened (RegularFile). A null image on any failure: no such file,
// no video stream (an audio file, cover art alone), an unreadable format.
QImage firstFrame(const QString& path, int maxPixel);

// Whether the decoding module can be loaded.
bool isAvailable();

// File name of the module, and the name of the function it exports.
inline constexpr char kModuleBaseName[] = "stikto-ffmpeg-video";
inline constexpr char kFirstFrameSymbol[] = "stiktoVideoFirstFrame";
// Signature of that function: path (UTF-8), size limit, the frame out. Returns
// whether a frame was decoded; the frame is upright but not yet scaled.
using FirstFrameFunction = bool (*)(const char* path, int maxPixel, QImage* frame);

}  // namespace Platform::VideoFrames
