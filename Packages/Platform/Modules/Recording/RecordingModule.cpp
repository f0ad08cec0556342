// The entry points of libstikto-recording.so.
#include "AnimationExport.h"
#include "CaptureSession.h"
#include "MovieFiles.h"
#include "MovieWriter.h"

#include <QtGlobal>

extern "C" {
#include <libavutil/log.h>
}

namespace R = Platform::Recording;

namespace {

MovieWriter* writerOf(void* writer)
{
    return static_cast<MovieWriter*>(writer);
}

void* writerCreate(const R::WriterSettings& settings, QString* error)
{
    return MovieWriter::create(settings, error).release();
}
bool writerAppendVideo(void* writer, const uint8_t* bgra, int stride, int64_t slot)
{
    return writerOf(writer)->appendVideo(bgra, stride, slot);
}
void writerAppendAudio(void* writer, int track, const float* samples, int frames, int64_t position)
{
    writerOf(writer)->appendAudio(track, samples, frames, position);
}
void writerMarkResume(void* writer)
{
    writerOf(writer)->markResume();
}
void writerSetFastEncoding(void* writer, bool fast)
{
    writerOf(writer)->setFastEncoding(fast);
}
QString writerError(void* writer)
{
    return writerOf(writer)->error();
}
R::WriterCounts writerCounts(void* writer)
{
    return writerOf(writer)->counts();
}
R::WriterOutcome writerFinish(void* writer, R::WriterCounts* counts, QString* error)
{
    std::unique_ptr<MovieWriter> owned(writerOf(writer));
    return owned->finish(counts, error);
}
void writerCancel(void* writer)
{
    std::unique_ptr<MovieWriter> owned(writerOf(writer));
    owned->cancel();
}

CaptureSession* sessionOf(void* session)
{
    return static_cast<CaptureSession*>(session);
}

void* captureStart(const R::CaptureSettings& settings, QString* error, bool* hasMicrophone)
{
    auto session = CaptureSession::start(settings, error);
    if (session && hasMicrophone)
        *hasMicrophone = session->hasMicrophone;
    return session.release();
}
void captureUpdateSourceRect(void* session, const QRect& rect)
{
    sessionOf(session)->updateSourceRect(rect);
}
void capturePause(void* session)
{
    sessionOf(session)->pause();
}
void captureSetLeftOutWindows(void* session, const QList<QPair<uint32_t, QRect>>& windows)
{
    sessionOf(session)->setLeftOutWindows(windows);
}
void captureResume(void* session)
{
    sessionOf(session)->resume();
}
R::WriterOutcome captureStop(void* session, R::WriterCounts* counts, QString* error)
{
    std::unique_ptr<CaptureSession> owned(sessionOf(session));
    return owned->stop(counts, error);
}
void captureCancel(void* session)
{
    std::unique_ptr<CaptureSession> owned(sessionOf(session));
    owned->cancel();
}

void* soundOpen(bool systemAudio, bool microphone)
{
    if (!systemAudio && !microphone)
        return nullptr;
    return OpenedSound::open(systemAudio, microphone).release();
}
void soundClose(void* sound)
{
    std::unique_ptr<OpenedSound> owned(static_cast<OpenedSound*>(sound));
}

constexpr R::ModuleEntryPoints kEntryPoints{
    R::kModuleVersion,
    writerCreate,
    writerAppendVideo,
    writerAppendAudio,
    writerMarkResume,
    writerError,
    writerCounts,
    writerFinish,
    writerCancel,
    MovieFiles::remuxToMP4,
    MovieFiles::mixIfNeeded,
    MovieFiles::probe,
    captureStart,
    captureUpdateSourceRect,
    capturePause,
    captureResume,
    captureStop,
    captureCancel,
    captureSetLeftOutWindows,
    writerSetFastEncoding,
    AnimationExport::movieFrameTimes,
    AnimationExport::movieFramesAt,
    AnimationExport::exportAnimation,
    MovieFiles::probeReadable,
    soundOpen,
    soundClose,
};

}  // namespace

extern "C" Q_DECL_EXPORT const R::ModuleEntryPoints* stiktoRecordingEntryPoints()
{
    // The encoders' statistics are no news; errors still reach the log.
    av_log_set_level(AV_LOG_ERROR);
    return &kEntryPoints;
}
