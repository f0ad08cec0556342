#pragma once
// Annotating a still picture sticker in place: the edit session's canvas
// replaces the content view, the toolbar and the crop frame float by the
// sticker. Finishing shows the edited picture on the sticker (which the board
// then keeps) and copies or saves it; cancelling brings the old view back.
// Opened for a caller that wants the picture rather than the sticker (the
// manager's annotate entry), the toolbar offers pin as well, finishing hands
// the flattened PNG and the action to the receiver and closes the sticker
// without changing it, and cancelling closes it and calls nothing.
//
// It reaches the rest of the sticker only through `Sticker`. Main thread only.
#include "NebrikShared/Capture/Annotation/AnnotationAction.h"
#include "NebrikShared/Capture/Annotation/AnnotationResult.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedContentPayload.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImageContextMenu.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerEnvironment.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace NebrikShared {

class PinnedImageEditSession;
class PinnedImagePanel;
class PinnedImageSessionController;
class PinnedStickerWindow;

class PinnedStickerEditing {
public:
    // What the editor works with; without any of the first four or the pool it does not open.
    struct Services {
        Platform::UserDefaults* defaults = nullptr;
        Platform::Scheduler* scheduler = nullptr;
        Platform::ScreenList* screens = nullptr;
        Platform::Pasteboard* pasteboard = nullptr;
        Platform::SavePanel* savePanel = nullptr;
        NebrikAnnotation::PixelBufferPool* pixelBuffers = nullptr;
        std::shared_ptr<const PinnedStickerTranslation> translation;
    };
    // What editing asks of the sticker and tells it.
    struct Sticker {
        std::function<PinnedStickerWindow*()> window;
        // True when the action went to a receiver that wants the picture instead.
        std::function<bool(PinnedImageContextMenu::Action action)> handedToPicture;
        std::function<void()> hideChrome;
        // The payload's content view for the panel, built anew.
        std::function<QWidget*(PinnedImagePanel& panel)> contentView;
        // The picture was replaced; a save panel comes up and goes.
        std::function<void()> contentChanged;
        std::function<void()> willPresentModal;
        std::function<void()> didDismissModal;
    };

    // The edit session is `owner`'s child; `payload` and `session` are the
    // sticker's own. All outlive this.
    PinnedStickerEditing(PinnedContentPayload& payload, PinnedImageSessionController& session, QObject& owner,
                         Services services, Sticker sticker);

    // Nothing for other kinds, a running turn or a sticker without a panel.
    // True when editing began. userTime is the X time of the key or click that asked.
    bool begin(quint32 userTime);
    // `translating` switches the editor to translation when it can translate.
    // The receiver replaces an earlier one; true when editing began.
    bool beginAnnotating(std::function<void(const AnnotationResult&)> onResult, bool translating, quint32 userTime);
    // Opens the editor (unless it is open) in translate mode (unless it is in it).
    void translate();
    // Ends editing without a result (a sticker opened by the annotate entry closes).
    void cancel();
    // `showContent` false: the window is closing, no new content view is built.
    void teardown(bool showContent = true);
    void followSticker();
    // Nothing while no editor is open; else whether it used the key.
    std::optional<bool> key(const PinnedStickerKeyPress& press);
    PinnedImageEditSession* editSession() const { return m_editSession; }

private:
    // The edited picture arrived: false when it cannot be shown (the editor
    // stays open); else the sticker shows it, editing ends and the action runs.
    bool finish(const QByteArray& png, AnnotationAction action);
    bool applyEditedImage(const QByteArray& png);

    PinnedContentPayload& m_payload;
    PinnedImageSessionController& m_session;
    QObject& m_owner;
    Services m_services;
    Sticker m_sticker;
    // Owned by `owner` (a child); deleted later when editing ends.
    PinnedImageEditSession* m_editSession = nullptr;
    // Set by the annotate entry, never cleared: the sticker closes when its
    // edit ends.
    bool m_annotateOrigin = false;
    std::function<void(const AnnotationResult&)> m_onResult;
};

}  // namespace NebrikShared
