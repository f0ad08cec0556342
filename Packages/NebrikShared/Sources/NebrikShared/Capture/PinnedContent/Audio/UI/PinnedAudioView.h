#pragma once
// The content of an audio sticker: a card with the file's name, the file's
// waveform and a transport bar that plays it. The bar is there at once, paused;
// the waveform area shows a busy indicator until the loader answers, then the
// bars, or a waveform symbol when the file gave none (no sound, unreadable).
// Nothing plays until the user presses play; the file then plays once, with
// sound, and goes back to its start. Hiding the view pauses it.
//
// A drag on the card moves the sticker; a double click shows the file in the
// file manager; a right click opens the sticker's menu. Presses on the
// transport bar reach the bar.
#include "NebrikShared/Capture/PinnedContent/Audio/AudioWaveformLoader.h"
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedWindowDragPointer.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QStackedLayout;

namespace NebrikShared {

class PinnedContentSession;
class PlaybackTransportBar;
class WaveformView;

class PinnedAudioView final : public QWidget {
    Q_OBJECT
public:
    using Callbacks = PinnedTextView::Callbacks;

    PinnedAudioView(const PinnedAudioPayload& payload, PinnedContentSession& session, Platform::Scheduler& scheduler,
                    Callbacks callbacks, MediaPlayback::EngineFactory engineFactory = {}, QWidget* parent = nullptr);
    ~PinnedAudioView() override;

    MediaPlayback& playback() const { return *m_playback; }
    PlaybackTransportBar& transportBar() const { return *m_transport; }
    // The levels shown; empty while loading or when the file gave none.
    QList<float> waveform() const;
    bool isWaveformLoaded() const { return m_waveformLoaded; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void sessionChanged();
    bool isRevealed() const;

    QString m_path;
    QPointer<PinnedContentSession> m_session;
    Callbacks m_callbacks;
    MediaPlayback* m_playback;
    QLabel* m_title;
    QStackedLayout* m_waveformArea;
    WaveformView* m_waveform;
    PlaybackTransportBar* m_transport;
    bool m_waveformLoaded = false;
    std::unique_ptr<AudioWaveformLoader::Task> m_loading;
    PinnedWindowDragPointer m_pointer;
};

}  // namespace NebrikShared
