#pragma once
// The harness's translation cards: a picture file (`translateImage`) opened as
// a floating card through the toolkit's region translation controller, with
// the harness's copy (the clipboard, as our own derived write) and pin (a text
// sticker) hooks, and the translate mode's cards the toolkit's coordinator
// presents. Each card shown, its first translation, each copy and pin (of the
// harness's own cards) and its close are reported as `translationCard` lines.
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace NebrikCore {
struct TranslationHistoryEntry;
}

namespace NebrikShared {
class AnnotationTranslationAssembly;
class RegionTranslationController;
}  // namespace NebrikShared

namespace CaptureHarness {

class Harness;

namespace TranslateCardMode {

// The process's translation services; set once before any card opens.
void setAssembly(NebrikShared::AnnotationTranslationAssembly* assembly);
// The one set, shared with the coordinator's stickers; none before it is set.
NebrikShared::AnnotationTranslationAssembly* assembly();
// Lets go of the stickers and the cards, before the services they use go:
// once the event loop has ended.
void end();
// The toolkit's cards, the harness's cards are shown through; none: no card.
void setCards(NebrikShared::RegionTranslationController* cards);
// A history entry re-opened as a kept card at the pointer, with the harness's
// hooks; false without translation services.
bool reopen(Harness& harness, const NebrikCore::TranslationHistoryEntry& entry);
// `rect` in y-up global points; options: "theme" ("light" or "dark").
void present(Harness& harness, const QString& id, const QImage& image, const QRectF& rect);
// The next card shown is reported under `id`.
void watchNextCard(Harness& harness, const QString& id);
// Refuses a missing path and a malformed rectangle; then reads the picture
// off the main thread and shows its card, and calls `done` with why it could
// not (empty once shown).
bool presentFile(Harness& harness, const QString& id, const QVariantMap& options, QString& error,
                 std::function<void(const QString& error)> done);

// Where the newest card's controls are now, in root pixels; none without a card.
std::optional<QJsonObject> newestControls();

}  // namespace TranslateCardMode

}  // namespace CaptureHarness
