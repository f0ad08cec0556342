#include "NebrikShared/Capture/Recording/AudioPreviewPlayer.h"

#include <QMetaObject>
#include <QPointer>

namespace NebrikShared {

AudioPreviewPlayer::AudioPreviewPlayer(EngineFactory factory, WhenReady whenReady, QObject* parent)
    : QObject(parent), m_factory(std::move(factory)), m_whenReady(std::move(whenReady))
{
    if (!m_factory) {
        m_factory = [](const QUrl& url) -> std::unique_ptr<Platform::MediaEngine> {
            Platform::MediaModule* module = Platform::HeavyModules::media();
            return module ? module->createEngine(url, false, false) : nullptr;
        };
        if (!m_whenReady)
            m_whenReady = [](QObject* context, std::function<void()> ready) {
                Platform::HeavyModules::whenLoaded(Platform::HeavyModules::kMediaModule, context, std::move(ready));
            };
    }
}

AudioPreviewPlayer::~AudioPreviewPlayer()
{
    m_player.reset();
    endAccess();
}

AudioPreviewPlayer& AudioPreviewPlayer::shared()
{
    static AudioPreviewPlayer* const player = new AudioPreviewPlayer;
    return *player;
}

void AudioPreviewPlayer::toggle(const QUrl& url)
{
    if (isPlaying(url))
        stop();
    else
        play(url);
}

void AudioPreviewPlayer::endAccess()
{
    if (!m_access)
        return;
    ++m_accessesStopped;
    m_access->stop();
    m_access.reset();
}

void AudioPreviewPlayer::play(const QUrl& url)
{
    stop();
    m_access = SecurityScopedFileAccess::begin({url.toLocalFile()});
    ++m_accessesOpened;
    const QList<QUrl> urls = m_access->urls();
    const QUrl file = urls.isEmpty() ? url : urls.first();
    // Playing from here on: the player comes once the module may be used.
    m_playingURL = url;
    const uint64_t generation = ++m_generation;
    if (m_whenReady)
        m_whenReady(this, [this, generation, file] { attach(generation, file); });
    else
        attach(generation, file);
    if (m_playingURL && m_generation == generation)
        Q_EMIT playingURLChanged();
}

void AudioPreviewPlayer::attach(uint64_t generation, const QUrl& file)
{
    if (generation != m_generation || !m_playingURL)
        return;
    std::unique_ptr<Platform::MediaEngine> player = m_factory(file);
    if (!player) {
        // Unreadable: nothing plays, and nobody is told.
        m_playingURL.reset();
        endAccess();
        Q_EMIT playingURLChanged();
        return;
    }
    // The player reports from its own signals; stopping it there would destroy
    // it inside its own call.
    const QPointer<AudioPreviewPlayer> self(this);
    const auto stopLater = [self, generation] {
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation] {
                if (self && self->m_generation == generation)
                    self->stop();
            },
            Qt::QueuedConnection);
    };
    player->onEnd = stopLater;
    player->onFailure = stopLater;
    player->play();
    m_player = std::move(player);
}

void AudioPreviewPlayer::stop()
{
    ++m_generation;
    if (m_player) {
        m_player->pause();
        m_player.reset();
    }
    endAccess();
    m_playingURL.reset();
    Q_EMIT playingURLChanged();
}

void AudioPreviewPlayer::stopIfPlaying(const QUrl& url)
{
    if (isPlaying(url))
        stop();
}

}  // namespace NebrikShared
