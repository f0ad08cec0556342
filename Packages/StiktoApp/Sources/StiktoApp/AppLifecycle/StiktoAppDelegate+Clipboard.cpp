// The clipboard pinned: read off the main thread, refused when it holds a
// picture no decoder reads, else kept before anyone hears that it was.
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "StiktoApp/AppLifecycle/LogCategory.h"
#include "StiktoApp/AppLifecycle/RequestRouter.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Pinning/Queue/PinSourceResolver.h"

namespace StiktoApp {

void StiktoAppDelegate::pinClipboard(Origin origin, quint32 userTime, ApplicationRequestHandler::Answer kept,
                                     PinQueue::Place place)
{
    if (!m_environment.pasteboard) {
        place.release();
        beep();
        if (kept)
            kept(std::nullopt);
        return;
    }
    // Another program's offer arrives over a transfer of its own, off this
    // thread, read no further than the pin path would use of it.
    Platform::PasteboardReadLimits limits;
    limits.textBytes = PinSourceResolver::maxSourceTextBytes;
    limits.otherBytes = NebrikShared::PinnedImagePayloadResolver::maxImageFileBytes;
    limits.totalBytes = limits.otherBytes + 4 * limits.textBytes;
    m_environment.pasteboard->readRepresentations(
        limits, this,
        [this, origin, userTime, kept = std::move(kept),
         place = std::move(place)](const QList<Platform::PasteboardRepresentation>& read) {
            const NebrikCore::Representations content = NebrikPasteboard::ClipboardRepresentations::fromClipboard(read);
            // A password the person copied is not put on the screen because some
            // other program asked for the clipboard to be pinned.
            if (origin == Origin::outsideRequest && PinSourceResolver::isConcealed(content)) {
                qCInfo(lcApp) << "clipboard content marked concealed is not pinned on request";
                place.release();
                beep();
                if (kept)
                    kept(std::nullopt);
                return;
            }
            const QList<PendingPins::Item> items = PinIntake::itemsOf(content);
            if (items.isEmpty()) {
                place.release();
                beep();
                if (kept)
                    kept(std::nullopt);
                return;
            }
            // Refused before anyone hears that it was kept: a picture no
            // decoder reads would give nothing once kept.
            if (!PinSourceResolver::mayShow(content)) {
                const RequestFailure refused =
                    RequestFailure::because(RequestFailure::Kind::nothingToPin,
                                            {{QStringLiteral("stikto.service.clipboardPictureUnreadable"),
                                              {PinSourceResolver::pictureTypes(content).join(QStringLiteral(", "))}}});
                qCInfo(lcApp).noquote() << "the clipboard's picture is not pinned: no decoder reads it";
                place.release();
                beep();
                if (m_environment.tellUser)
                    m_environment.tellUser(refused.text);
                if (kept)
                    kept(refused);
                return;
            }
            // Refused only when someone waits to hear whether it was kept. A
            // picture's bytes are written off this thread: the caller waits
            // for them, the program does not.
            m_intake->takeLater(
                items, kept ? PinIntake::Asker::otherProgram : PinIntake::Asker::person, PinIntake::Placement::cascaded,
                userTime,
                [kept](const std::optional<PinIntake::NotKept>& why) {
                    if (kept)
                        kept(why ? std::optional<RequestFailure>(RequestRouter::notKept(*why)) : std::nullopt);
                },
                place);
        });
}

}  // namespace StiktoApp
