#pragma once
// The one error of screen and audio recordings: each case with a fixed English
// description (a writer failure carries the underlying library's text), and for
// a source that is not there, the key of the text that tells the person which.
#include <QString>
#include <exception>
#include <optional>

namespace NebrikShared {

class RecordingError : public std::exception {
public:
    enum class Kind {
        writerFailed,
        displayNotFound,
        windowNotFound,
        writerSetupFailed,
        noFramesCaptured,
        noAudioCaptured,
        noSoundServer,
        noMicrophone,
        noSystemSound
    };

    explicit RecordingError(Kind kind, std::optional<QString> underlying = std::nullopt)
        : m_kind(kind), m_underlying(std::move(underlying)), m_text(description().toUtf8())
    {}
    static RecordingError writerFailed(std::optional<QString> underlying = std::nullopt)
    {
        return RecordingError(Kind::writerFailed, std::move(underlying));
    }

    Kind kind() const { return m_kind; }
    const std::optional<QString>& underlying() const { return m_underlying; }
    QString description() const
    {
        switch (m_kind) {
        case Kind::writerFailed:
            return m_underlying && !m_underlying->isEmpty() ? *m_underlying : QStringLiteral("Video writing failed");
        case Kind::displayNotFound: return QStringLiteral("Display not found");
        case Kind::windowNotFound: return QStringLiteral("Window not found");
        case Kind::writerSetupFailed: return QStringLiteral("Could not configure the video writer");
        case Kind::noFramesCaptured: return QStringLiteral("No frames were captured");
        case Kind::noAudioCaptured: return QStringLiteral("No audio was captured");
        case Kind::noSoundServer: return QStringLiteral("No sound server is running");
        case Kind::noMicrophone: return QStringLiteral("No microphone was found");
        case Kind::noSystemSound:
            return m_underlying && !m_underlying->isEmpty()
                       ? QStringLiteral("No microphone was found, and the system sound could not be recorded: ") +
                             *m_underlying
                       : QStringLiteral("No microphone was found, and the system sound could not be recorded");
        }
        return {};
    }
    // The localisation key of what the person is told instead of a plain
    // failure, empty when nothing more can be said.
    QString noticeKey() const
    {
        switch (m_kind) {
        case Kind::noSoundServer: return QStringLiteral("capture.audio.noSoundServer");
        case Kind::noMicrophone: return QStringLiteral("capture.audio.noMicrophone");
        case Kind::noSystemSound: return QStringLiteral("capture.audio.noSystemSound");
        default: return {};
        }
    }
    const char* what() const noexcept override { return m_text.constData(); }

private:
    Kind m_kind;
    std::optional<QString> m_underlying;
    QByteArray m_text;
};

}  // namespace NebrikShared
