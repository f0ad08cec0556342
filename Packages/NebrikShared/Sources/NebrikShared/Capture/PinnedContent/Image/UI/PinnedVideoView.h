#pragma once
// The content of a video sticker: the image sticker's view showing the first
// frame, with the playing video painted over it, scaled to the sticker with its
// rounded corners (no native video window, which would break the corners and
// anything drawn above), and a play glyph in the middle while it is paused.
//
// The video plays muted and looping from the start. It runs only while the
// sticker window is ordered in and its content is not faded to full
// transparency. A single click, or Space while the sticker is key, pauses and
// resumes it.
#include "NebrikShared/Capture/PinnedContent/Interaction/PinnedWindowDragPointer.h"
#include "NebrikShared/Shared/UI/MediaPlayback.h"

#include <QPointer>
#include <QWidget>

namespace NebrikShared {

class PinnedContentSession;
class PinnedImageView;

class PinnedVideoView final : public QWidget {
    Q_OBJECT
public:
    // Takes `imageView` as its child, below the video.
    PinnedVideoView(PinnedImageView* imageView, const QString& videoPath, PinnedContentSession& session,
                    Platform::Scheduler& scheduler, MediaPlayback::EngineFactory engineFactory = {},
                    QWidget* parent = nullptr);

    MediaPlayback& playback() const { return *m_playback; }
    PinnedImageView& imageView() const { return *m_imageView; }
    // Whether the play glyph shows.
    bool showsPausedGlyph() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class FrameLayer;
    void sessionChanged();

    PinnedImageView* m_imageView;
    QPointer<PinnedContentSession> m_session;
    MediaPlayback* m_playback;
    FrameLayer* m_frames;
    QPointer<QWidget> m_keyWindow;
    // Only its clicks count: the image view under it moves the sticker.
    PinnedWindowDragPointer m_clicks;
};

}  // namespace NebrikShared
