#pragma once
// The one error of screen and audio recordings: six cases, each with a fixed
// English description; a writer failure carries the underlying library's text.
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
        noAudioCaptured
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
        }
        return {};
    }
    const char* what() const noexcept override { return m_text.constData(); }

private:
    Kind m_kind;
    std::optional<QString> m_underlying;
    QByteArray m_text;
};

}  // namespace NebrikShared
