#include "TranslateCardMode.h"

#include "CaptureHarness.h"
#include "HarnessOptions.h"
#include "HarnessSupport.h"
#include "NebrikCore/Translation/TranslationHistoryEntry.h"
#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"
#include "NebrikShared/Capture/PinnedContent/Models/PinnedImagePayloadResolver.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageWindowController.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardResizeGrip.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbolButton.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationColumn.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationEngineSection.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultPanel.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Capture/Translation/RegionTranslationController.h"
#include "NebrikShared/Shared/Settings/LiveAppSettings.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QThreadPool>
#include <QWindow>
#include <functional>
#include <memory>

namespace CaptureHarness::TranslateCardMode {

using namespace NebrikShared;

namespace {

struct State {
    AnnotationTranslationAssembly* assembly = nullptr;
    // The toolkit's; its closes are reported once it is first used.
    RegionTranslationController* controller = nullptr;
    bool watched = false;
    // Who the cards shown are reported under: the last id asked for.
    QMetaObject::Connection shown;
    std::unique_ptr<PinnedImageManager> stickers;
};

State& state()
{
    static State s;
    return s;
}

double primaryHeight()
{
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    return screens.isEmpty() ? 0 : screens.first().frame.height();
}

QRect rootPixels(const QRectF& global)
{
    return QRectF(global.x(), primaryHeight() - global.bottom(), global.width(), global.height()).toRect();
}

RegionTranslationController& controller(Harness& harness)
{
    State& s = state();
    if (s.watched)
        return *s.controller;
    s.watched = true;
    QObject::connect(s.controller, &RegionTranslationController::cardClosed, &harness,
                     [&harness](TranslationResultPanel* panel, bool kept) {
                         harness.report(QStringLiteral("translationCard"),
                                        {{QStringLiteral("what"), QStringLiteral("closed")},
                                         {QStringLiteral("id"), panel->property("cardId").toString()},
                                         {QStringLiteral("kept"), kept}});
                     });
    return *s.controller;
}

QJsonArray globalRect(const QWidget* widget)
{
    if (!widget)
        return {};
    return rectJson(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The target buttons an engine's state shows: each one's text and place.
QJsonArray picks(const EngineStateDisplay& state)
{
    QJsonArray found;
    for (const QPushButton* button : state.targetButtons())
        if (button->isVisibleTo(&state) && state.isVisible())
            found.append(
                QJsonObject{{QStringLiteral("text"), button->text()}, {QStringLiteral("rect"), globalRect(button)}});
    return found;
}

// Where the card's controls are, in root pixels, for a peer to click them.
QJsonObject controls(const TranslationResultPanel& panel, const QString& engine)
{
    const TranslationResultView& view = *panel.view();
    QJsonObject found{{QStringLiteral("layout"), globalRect(view.layoutButton())},
                      {QStringLiteral("language"), globalRect(view.languageButton())},
                      {QStringLiteral("keep"), globalRect(view.keepButton())},
                      {QStringLiteral("title"), globalRect(view.title())},
                      {QStringLiteral("titleText"), view.title()->text()},
                      {QStringLiteral("grip"), globalRect(view.grip())},
                      {QStringLiteral("source"), globalRect(view.sourceEditor())},
                      {QStringLiteral("sourcePin"), globalRect(view.sourcePin())},
                      {QStringLiteral("sourceCopy"), globalRect(view.sourceCopy())}};
    // The headword of the translated word's entry, where the card shows one.
    const CardDictionaryBlock* dictionary = view.translationColumn()->isVisible()
                                                ? view.translationColumn()->dictionary()
                                                : (view.section(engine) ? view.section(engine)->dictionary() : nullptr);
    if (dictionary && dictionary->isVisible() && dictionary->entryView())
        found.insert(QStringLiteral("dictionary"), dictionary->entryView()->inputs().entry.headword);
    if (const CardDictionaryBlock* source = view.sourceDictionary(); source->isVisible() && source->entryView())
        found.insert(QStringLiteral("sourceDictionary"), source->entryView()->inputs().entry.headword);
    if (const QMenu* menu = view.openLanguageMenu()) {
        QJsonObject items, titles;
        QJsonArray off;
        QString note;
        for (QAction* action : menu->actions()) {
            const QString code = action->data().toString();
            if (code.isEmpty()) {
                // The line above the languages that says why some are off.
                if (items.isEmpty() && !action->isSeparator())
                    note = action->text();
                continue;
            }
            items.insert(code, rectJson(QRect(menu->mapToGlobal(menu->actionGeometry(action).topLeft()),
                                              menu->actionGeometry(action).size())));
            titles.insert(code, action->text());
            if (!action->isEnabled())
                off.append(code);
        }
        found.insert(QStringLiteral("languageItems"), items);
        found.insert(QStringLiteral("languageOff"), off);
        found.insert(QStringLiteral("languageNote"), note);
        found.insert(QStringLiteral("languageTitles"), titles);
        // The menu's last entry: "always translate into" the current target.
        const QList<QAction*> entries = menu->actions();
        if (!entries.isEmpty())
            found.insert(QStringLiteral("makeDefaultOn"), entries.last()->isEnabled());
    }
    // Whether the stacked content scrolls inside the card, and its scroll bar
    // while it shows.
    found.insert(QStringLiteral("scrolls"), panel.model().state().contentScrolls);
    if (view.scrollArea()->verticalScrollBar()->isVisible())
        found.insert(QStringLiteral("scrollBar"), globalRect(view.scrollArea()->verticalScrollBar()));
    if (view.translationColumn()->isVisible()) {
        // Side by side: the engines' tabs and the chosen engine's column.
        const TranslationColumn& column = *view.translationColumn();
        QJsonObject tabs;
        for (CardEngineTab* tab : column.tabs())
            tabs.insert(panel.model().services().providers().value(int(column.tabs().indexOf(tab))).id,
                        globalRect(tab));
        found.insert(QStringLiteral("tabs"), tabs);
        found.insert(QStringLiteral("engine"), globalRect(&column));
        found.insert(QStringLiteral("engineText"), globalRect(column.editor()));
        found.insert(QStringLiteral("enginePin"), globalRect(column.pinButton()));
        found.insert(QStringLiteral("engineCopy"), globalRect(column.copyButton()));
        found.insert(QStringLiteral("download"), globalRect(column.state()->downloadButton()));
        found.insert(QStringLiteral("targetPicks"), picks(*column.state()));
    } else if (const TranslationEngineSection* section = view.section(engine)) {
        found.insert(QStringLiteral("targetPicks"), picks(*section->state()));
        found.insert(QStringLiteral("engine"), globalRect(section));
        found.insert(QStringLiteral("engineText"), globalRect(section->editor()));
        found.insert(QStringLiteral("enginePin"), globalRect(section->pinButton()));
        found.insert(QStringLiteral("engineCopy"), globalRect(section->copyButton()));
        found.insert(QStringLiteral("download"), globalRect(section->downloadButton()));
    }
    return found;
}

TranslationResultModel::Actions actions(Harness& harness, const QString& id)
{
    TranslationResultModel::Actions hooks;
    hooks.copyText = [&harness, id](const QString& text) {
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, Platform::Pasteboard::general());
        harness.report(QStringLiteral("translationCard"), {{QStringLiteral("what"), QStringLiteral("copy")},
                                                           {QStringLiteral("id"), id},
                                                           {QStringLiteral("text"), text}});
    };
    hooks.pin = [&harness, id](const QString& text, const QString& title, const QRectF& anchor) {
        State& s = state();
        if (!s.stickers)
            s.stickers = std::make_unique<PinnedImageManager>(
                PinnedStickerEnvironment::standard(Platform::UserDefaults::standard(), Platform::Scheduler::shared()));
        PinnedTextPayload payload;
        payload.text = text;
        payload.title = title;
        PinnedImageManager::PinOptions options;
        options.topLeft = QPointF(anchor.x(), anchor.y());
        const QUuid sticker = s.stickers->pin(PinnedContentPayload(payload), options);
        PinnedImageWindowController* window = s.stickers->controller(sticker);
        const QWindow* native = window && window->window() ? window->window()->nativeWindow() : nullptr;
        harness.report(QStringLiteral("translationCard"),
                       {{QStringLiteral("what"), QStringLiteral("pin")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("text"), text},
                        {QStringLiteral("window"), native ? hexWindow(uint32_t(native->winId())) : QString()}});
    };
    return hooks;
}

QString statusName(const TranslationResultModel::EngineStatus& status)
{
    static const char* names[] = {"needsPack", "needsTarget", "failed", "idle", "running", "ready"};
    return QString::fromLatin1(names[status.index()]);
}

}  // namespace

void setAssembly(AnnotationTranslationAssembly* assembly)
{
    state().assembly = assembly;
}

void setCards(RegionTranslationController* cards)
{
    state().controller = cards;
    state().watched = false;
}

AnnotationTranslationAssembly* assembly()
{
    return state().assembly;
}

void end()
{
    State& s = state();
    // The stickers' windows, deleted later, go now; the cards go with the
    // toolkit.
    s.stickers.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    s.controller = nullptr;
    s.assembly = nullptr;
}

bool reopen(Harness& harness, const NebrikCore::TranslationHistoryEntry& entry)
{
    if (!state().assembly || !state().controller)
        return false;
    RegionTranslationController& cards = controller(harness);
    if (!cards.hostActions) {
        cards.hostActions = [guard = QPointer<Harness>(&harness)]() -> std::optional<TranslationResultModel::Actions> {
            if (!guard)
                return std::nullopt;
            return actions(*guard, QStringLiteral("history"));
        };
    }
    return cards.present(entry.source, entry.translation, {entry.sourceLanguage, entry.targetLanguage}, entry.engine);
}

void present(Harness& harness, const QString& id, const QImage& image, const QRectF& rect)
{
    if (!state().assembly || !state().controller)
        return;
    watchNextCard(harness, id);
    controller(harness).present(image, rect, actions(harness, id));
}

void watchNextCard(Harness& harness, const QString& id)
{
    if (!state().controller)
        return;
    RegionTranslationController& cards = controller(harness);
    QElapsedTimer since;
    since.start();
    QObject::disconnect(state().shown);
    state().shown = QObject::connect(
        &cards, &RegionTranslationController::cardShown, &harness,
        [&harness, id, since](TranslationResultPanel* shown) {
            TranslationResultPanel& panel = *shown;
            panel.setProperty("cardId", id);
            QPointer<TranslationResultPanel> weak(&panel);
            new FirstFrame(&panel, [&harness, id, weak, since] {
                if (!weak)
                    return;
                harness.report(QStringLiteral("translationCard"),
                               {{QStringLiteral("what"), QStringLiteral("shown")},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("window"), hexWindow(uint32_t(weak->winId()))},
                                {QStringLiteral("frame"), rectJson(rootPixels(weak->frame()))},
                                {QStringLiteral("ms"), since.elapsed()}});
            });
            TranslationResultModel& model = panel.model();
            // Each engine run that ends is reported, with where the controls are.
            auto running = std::make_shared<QSet<QString>>();
            QObject::connect(
                &model, &TranslationResultModel::statusesChanged, &panel, [&harness, id, weak, running, since] {
                    if (!weak)
                        return;
                    TranslationResultModel& m = weak->model();
                    const QHash<QString, TranslationResultModel::EngineStatus> statuses = m.runs().statuses();
                    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
                        const bool isRunning = std::holds_alternative<TranslationResultModel::Running>(it.value());
                        if (isRunning) {
                            running->insert(it.key());
                            continue;
                        }
                        if (!running->remove(it.key()))
                            continue;
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                        QJsonObject fields{{QStringLiteral("what"), QStringLiteral("translated")},
                                           {QStringLiteral("id"), id},
                                           {QStringLiteral("engine"), it.key()},
                                           {QStringLiteral("ok"),
                                            std::holds_alternative<TranslationResultModel::Ready>(it.value())},
                                           {QStringLiteral("status"), statusName(it.value())},
                                           {QStringLiteral("source"), m.sourceDraft()},
                                           {QStringLiteral("text"), m.draft(it.key())},
                                           {QStringLiteral("ms"), since.elapsed()}};
                        if (const auto* failed = std::get_if<TranslationResultModel::Failed>(&it.value()))
                            fields.insert(QStringLiteral("message"), failed->message);
                        if (const auto* output = m.runs().output(it.key()))
                            fields.insert(QStringLiteral("target"), output->pair.target);
                        fields.insert(QStringLiteral("controls"), controls(*weak, it.key()));
                        harness.report(QStringLiteral("translationCard"), fields);
                    }
                });
        });
}

std::optional<QJsonObject> newestControls()
{
    State& s = state();
    if (!s.controller || s.controller->panels().isEmpty())
        return std::nullopt;
    TranslationResultPanel* panel = s.controller->panels().last();
    QJsonObject found = controls(*panel, panel->model().selectedProviderID());
    found.insert(QStringLiteral("card"), rectJson(rootPixels(panel->frame())));
    found.insert(QStringLiteral("window"), hexWindow(uint32_t(panel->winId())));
    return found;
}

bool presentFile(Harness& harness, const QString& id, const QVariantMap& options, QString& error,
                 std::function<void(const QString& error)> done)
{
    const QString path = options.value(QStringLiteral("path")).toString();
    const bool hasRect = options.contains(QStringLiteral("rect"));
    const std::optional<QRect> rect = hasRect ? rectOption(options.value(QStringLiteral("rect"))) : std::nullopt;
    if (path.isEmpty()) {
        error = QStringLiteral("translateImage needs a path");
        return false;
    }
    if (hasRect && (!rect || rect->isEmpty())) {
        error = QStringLiteral("rect must be [x, y, width, height] in root pixels");
        return false;
    }
    if (id.isEmpty())
        return true;
    // Read and decoded off the main thread: a FIFO or a huge file never holds the
    // harness.
    QThreadPool::globalInstance()->start([&harness, guard = QPointer<Harness>(&harness), id, path, rect, done] {
        const OptionFile file = readOptionFile(path, PinnedImagePayloadResolver::maxImageFileBytes);
        QImage image;
        if (file.bytes)
            image.loadFromData(*file.bytes);
        onMainThread([&harness, guard, id, path, rect, done, image, error = file.error] {
            if (!guard)
                return;
            if (image.isNull()) {
                done(error.isEmpty() ? QStringLiteral("cannot read the picture ") + path : error);
                return;
            }
            const QRect root = rect.value_or(QRect(QPoint(0, 0), image.size()));
            const QRectF global(root.x(), primaryHeight() - root.y() - root.height(), root.width(), root.height());
            present(harness, id, image, global);
            done({});
        });
    });
    return true;
}

}  // namespace CaptureHarness::TranslateCardMode

namespace CaptureHarness {

bool Harness::cardControls(const QString& id, const QVariantMap&, QString& error)
{
    const std::optional<QJsonObject> found = TranslateCardMode::newestControls();
    if (!found) {
        error = QStringLiteral("no translation card is open");
        return false;
    }
    if (id.isEmpty())
        return true;
    m_running.remove(id);
    result(id, QStringLiteral("cardControls"), QStringLiteral("controls"), {{QStringLiteral("controls"), *found}});
    return true;
}

bool Harness::translateImage(const QString& id, const QVariantMap& options, QString& error)
{
    // A card shown is no result; a picture that cannot be read is an `error`.
    return TranslateCardMode::presentFile(*this, id, options, error, [this, id](const QString& refusal) {
        if (!m_running.remove(id) || refusal.isEmpty())
            return;
        errorResult(id, QStringLiteral("translateImage"), refusal);
    });
}

}  // namespace CaptureHarness
