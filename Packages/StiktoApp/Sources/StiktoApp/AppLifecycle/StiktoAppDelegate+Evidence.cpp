// How the run before this one ended decides what this start holds back of
// the board: the pictures come back as they were unless the evidence names one.
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "StiktoApp/AppLifecycle/RunEvidence.h"
#include "StiktoApp/AppLifecycle/StiktoAppDelegate.h"
#include "StiktoApp/Board/StickerBoardRestore.h"

namespace StiktoApp {

namespace LaunchDiagnostics = NebrikShared::LaunchDiagnostics;

void StiktoAppDelegate::restorePicturesWithCare()
{
    // A picture that brings the program down must not bring down every start
    // after it: the pictures the evidence names come back as cards, each
    // restored when clicked; every other picture comes back as it was.
    using Pictures = StickerBoardController::Pictures;
    const RunEvidence evidence = RunEvidence::read();
    const QString stage = LaunchDiagnostics::escapeControlCharacters(evidence.stage);
    if (evidence.safeMode) {
        m_board->board().setPictures(Pictures::cards);
        LaunchDiagnostics::log(QStringLiteral("safe mode: pictures come back as cards and stay cards"));
    } else if (evidence.implicatesStage()) {
        m_board->board().setPictures(Pictures::cardsUntilClicked,
                                     [named = evidence.stage](const StickerBoardRecord& record) {
                                         return StickerBoardRestore::namesPicture(named, record);
                                     });
        LaunchDiagnostics::log(
            (evidence.ending == RunEvidence::Ending::crashed
                 ? QStringLiteral("the previous run crashed, at \"")
                 : QStringLiteral("%1 runs in a row ended early, at \"").arg(evidence.earlyEndsInARow)) +
            stage + QStringLiteral("\": a picture named there comes back as a card, restored when clicked"));
    } else if (evidence.ending != RunEvidence::Ending::orderly) {
        LaunchDiagnostics::log(QStringLiteral("the previous run ended early, at \"") + stage +
                               QStringLiteral("\": pictures come back as pictures"));
    }
}

}  // namespace StiktoApp
