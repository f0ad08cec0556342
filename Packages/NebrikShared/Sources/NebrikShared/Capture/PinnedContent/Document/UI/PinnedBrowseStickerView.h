#pragma once
// The content view of the three stickers that show live content in browse
// mode: PDF, link and document stickers. It holds the live content inside a
// PinnedInteractiveContainerView and keeps the container in step with the
// session: the session's browsing flag sets the mode, the container's own
// changes (double click in; Escape or losing focus out) are written back only
// when they differ, and a fully transparent sticker revealed with Command shows
// only its accent outline with the content hidden.
#include "NebrikShared/Capture/PinnedContent/Text/UI/PinnedTextView.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QPointer>
#include <QWidget>

namespace NebrikShared {

class PinnedContentSession;
class PinnedInteractiveContainerView;

class PinnedBrowseStickerView : public QWidget {
    Q_OBJECT
public:
    using Callbacks = PinnedTextView::Callbacks;

    // `content` becomes the container's; `toolTip` is the sticker's help tag.
    PinnedBrowseStickerView(QWidget* content, const QString& toolTip, PinnedContentSession& session,
                            Platform::Scheduler& scheduler, Callbacks callbacks, QWidget* parent = nullptr);

    PinnedInteractiveContainerView& container() const { return *m_container; }
    QWidget* content() const;
    // Puts the live content in the place of a stand-in (PinnedContentCard).
    void replaceContent(QWidget* content);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void sessionChanged();
    bool isRevealed() const;

    QPointer<PinnedContentSession> m_session;
    PinnedInteractiveContainerView* m_container;
};

}  // namespace NebrikShared
