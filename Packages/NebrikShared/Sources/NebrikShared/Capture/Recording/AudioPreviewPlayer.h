#pragma once
// Plays one audio file at a time, so that a finished recording can be heard
// from its capture card. Access to the file is open exactly while it plays;
// the card follows playingURL() to switch its button. Playback stops by itself
// at the end of the file or when the file cannot be decoded, without a
// message. The player is the media module's, loaded on first use. Main thread.
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "Platform/Heavy/HeavyModules.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace NebrikShared {

class AudioPreviewPlayer final : public QObject {
    Q_OBJECT
public:
    // Makes the player of a file; nullptr when it cannot be made.
    using EngineFactory = std::function<std::unique_ptr<Platform::MediaEngine>(const QUrl& url)>;
    // Runs `ready` on the main thread once the factory may be used, never
    // once `context` is gone.
    using WhenReady = std::function<void(QObject* context, std::function<void()> ready)>;

    // Without a factory: the media module's player once the module is loaded.
    explicit AudioPreviewPlayer(EngineFactory factory = {}, WhenReady whenReady = {}, QObject* parent = nullptr);
    ~AudioPreviewPlayer() override;

    static AudioPreviewPlayer& shared();

    // The file playing, exactly as the caller gave it.
    const std::optional<QUrl>& playingURL() const { return m_playingURL; }
    bool isPlaying(const QUrl& url) const { return m_playingURL && *m_playingURL == url; }
    void toggle(const QUrl& url);
    void play(const QUrl& url);
    void stop();
    void stopIfPlaying(const QUrl& url);

    int accessesOpened() const { return m_accessesOpened; }
    int accessesStopped() const { return m_accessesStopped; }

Q_SIGNALS:
    // After every stop and every start, also when nothing changed.
    void playingURLChanged();

private:
    void attach(uint64_t generation, const QUrl& file);
    void endAccess();

    EngineFactory m_factory;
    WhenReady m_whenReady;
    std::optional<QUrl> m_playingURL;
    std::unique_ptr<Platform::MediaEngine> m_player;
    std::optional<SecurityScopedFileAccess::Handle> m_access;
    uint64_t m_generation = 0;
    int m_accessesOpened = 0;
    int m_accessesStopped = 0;
};

}  // namespace NebrikShared
