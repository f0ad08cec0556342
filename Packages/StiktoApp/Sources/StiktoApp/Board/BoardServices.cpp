#include "StiktoApp/Board/BoardServices.h"

#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "NebrikShared/Shared/System/SecurityScopedFileAccess.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Files/DataFolderLock.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Heavy/HeavyModules.h"
#include "StiktoApp/Board/LeftOverTemporaries.h"
#include "StiktoApp/Board/StiktoBookmarkStore.h"
#include "StiktoApp/Pinning/SetAside/SetAsideList.h"

#include "StiktoApp/AppLifecycle/LogCategory.h"

#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace StiktoApp {

namespace {

QString dataFolderOf(const QString& boardDirectory)
{
    return boardDirectory.isEmpty() ? QString() : QFileInfo(boardDirectory).absolutePath();
}

QString besideBoard(const QString& boardDirectory, const QString& name)
{
    return boardDirectory.isEmpty() ? QString() : boardDirectory + u'/' + name;
}

// Runs `tell` on the main thread while the services live, whichever thread
// learnt what it tells.
void onMainThread(std::weak_ptr<BoardServices*> weak, std::function<void(BoardServices&)> tell)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = std::move(weak), tell = std::move(tell)] {
            if (const auto self = weak.lock())
                tell(**self);
        },
        Qt::QueuedConnection);
}

}  // namespace

BoardServices::BoardServices(Environment environment)
    : m_env(std::move(environment))
    , m_guard(std::make_shared<BoardFileGuard>(m_env.log))
    , m_store(m_env.boardDirectory, m_guard)
    , m_board(
          {m_env.stickers, m_store, m_paths, m_env.scheduler, m_env.screens, m_env.resolveFile,
           [](const QString& detail) {
               NebrikShared::LaunchDiagnostics::progress(NebrikShared::LaunchDiagnostics::Work::boardRestore, detail);
           },
           [] { NebrikShared::LaunchDiagnostics::progressEnded(NebrikShared::LaunchDiagnostics::Work::boardRestore); },
           [](const QString& detail) {
               NebrikShared::LaunchDiagnostics::progress(NebrikShared::LaunchDiagnostics::Work::card, detail);
           },
           [] { NebrikShared::LaunchDiagnostics::progressEnded(NebrikShared::LaunchDiagnostics::Work::card); }})
    , m_groups(m_env.stickers)
    , m_toldMissing(m_env.boardDirectory, m_guard)
    , m_notSavedAtQuit(dataFolderOf(m_env.boardDirectory), m_env.notification,
                       [guard = m_guard](const QString& message) { guard->log(message); })
    , m_self(std::make_shared<BoardServices*>(this))
{
    // Copies aside of megabytes are read on a worker while a collection waits:
    // once they are, the collection runs again with what memory holds then.
    m_store.setCopiesAsideRead([weak = std::weak_ptr<BoardServices*>(m_self)] {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application,
                [weak] {
                    if (const auto self = weak.lock())
                        (*self)->collect();
                },
                Qt::QueuedConnection);
    });
}

BoardServices::~BoardServices()
{
    // The stickers outlive these services: they stop translating with them.
    m_env.stickers.translation() = {};
    QObject::disconnect(m_restoring);
}

NebrikShared::TranslationPackDownloader* BoardServices::packDownloader()
{
    return m_translation ? m_translation->packDownloader() : nullptr;
}

NebrikShared::TranslationHistoryStore* BoardServices::translationHistory()
{
    return m_translation ? &m_translation->history() : nullptr;
}

NebrikShared::TranslationService* BoardServices::translationService()
{
    return m_translation ? &m_translation->service() : nullptr;
}

NebrikShared::DictionaryService* BoardServices::dictionaryService()
{
    return m_translation ? &m_translation->dictionary() : nullptr;
}

NebrikShared::WordSpeaker* BoardServices::wordSpeaker()
{
    return m_translation ? &m_translation->speaker() : nullptr;
}

bool BoardServices::isLockedOut() const
{
    return m_guard->isLockedOut();
}

void BoardServices::tellSetAside(const QString& message, const QString& fileName, std::optional<int> entries)
{
    // Stickers of a board set aside are still in the history, when it kept
    // them: the person can pin them again from there.
    bool inHistory = false;
    if (m_history && fileName == QFileInfo(m_store.boardPath()).fileName()) {
        const QSet<QUuid> live = m_history->liveEntryIDs();
        const QList<PinHistoryEntry>& entries = m_history->history().entries;
        inHistory = std::any_of(entries.cbegin(), entries.cend(),
                                [&](const PinHistoryEntry& entry) { return !live.contains(entry.id); });
    }
    if (!inHistory) {
        onFileSetAside(message);
        return;
    }
    // A whole board holds stickers in the plural, however many it held.
    const QString history = entries
                                ? NebrikShared::LPlural(QStringLiteral("stikto.board.historyKeepsStickers"), *entries)
                                : NebrikShared::L(QStringLiteral("stikto.board.historyKeepsStickers.other"));
    onFileSetAside(message + u' ' + history);
}

bool BoardServices::launch()
{
    // Files are set aside on the restore's worker thread too: the person hears
    // of it on the main thread.
    m_guard->setSetAsideNotice([weak = std::weak_ptr<BoardServices*>(m_self)](const QString& name,
                                                                              const QString& keptAs) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, name, keptAs] {
                const auto self = weak.lock();
                if (!self || !(*self)->onFileSetAside)
                    return;
                QString message = NebrikShared::L(QStringLiteral("stikto.board.fileSetAside"), name, keptAs,
                                                  Platform::StandardFolders::shownPath((*self)->m_env.boardDirectory));
                // The pins it lists are set aside already: what the person needs is the way back to them.
                if (name == SetAsideList::fileName)
                    if (const QString pins = SetAsideList::keptAsideNote((*self)->m_env.boardDirectory, keptAs);
                        !pins.isEmpty())
                        message += u' ' + pins;
                (*self)->tellSetAside(message, name, std::nullopt);
            },
            Qt::QueuedConnection);
    });
    m_guard->setEntriesNotice([weak = std::weak_ptr<BoardServices*>(m_self)](const QString& name, int count,
                                                                             const QString& keptAs) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak, name, count, keptAs] {
                const auto self = weak.lock();
                if (self && (*self)->onFileSetAside)
                    (*self)->tellSetAside(NebrikShared::LPlural(QStringLiteral("stikto.board.entriesSetAside"), count,
                                                                {name, keptAs,
                                                                 Platform::StandardFolders::shownPath(
                                                                     (*self)->m_env.boardDirectory)}),
                                          name, count);
            },
            Qt::QueuedConnection);
    });
    m_guard->setTextsNotice(
        [weak = std::weak_ptr<BoardServices*>(m_self)](const QString& name, const QStringList& texts) {
            onMainThread(weak, [name, texts](BoardServices& self) { self.tellTextsUnread(name, texts); });
        });
    m_guard->setFilesNotice([weak = std::weak_ptr<BoardServices*>(m_self)](const QStringList& files) {
        onMainThread(weak, [files](BoardServices& self) { self.tellFilesAway(files); });
    });
    m_guard->setPicturesNotice([weak = std::weak_ptr<BoardServices*>(m_self)](int count, const QString& file) {
        onMainThread(weak, [count, file](BoardServices& self) {
            if (self.onFileSetAside)
                self.onFileSetAside(NebrikShared::LPlural(QStringLiteral("stikto.board.picturesUndecoded"), count,
                                                          {Platform::StandardFolders::shownPath(file)}));
        });
    });
    // Before anything of the folder is read.
    const QString dataFolder = dataFolderOf(m_env.boardDirectory);
    bool owner = true;
    if (!dataFolder.isEmpty()) {
        m_lock = m_env.lock ? m_env.lock : std::make_shared<Platform::DataFolderLock>(dataFolder);
        // The start's own verdict stands: it claimed the launch's evidence by
        // it, and a folder taken now would be one whose evidence nobody keeps.
        const bool heldByAnother = m_env.lock && m_lock->failure() == Platform::DataFolderLock::Failure::heldByAnother;
        if (heldByAnother || !m_lock->tryLock()) {
            if (m_lock->failure() == Platform::DataFolderLock::Failure::heldByAnother) {
                owner = false;
                m_guard->lockOut(m_lock->holderDescription());
                if (onLockedOut)
                    onLockedOut(NebrikShared::L(QStringLiteral("stikto.board.folderInUse")));
            } else {
                // No other copy holds it: the lock file could not be written. The
                // board is read as usual and saved once the lock can be taken.
                m_guard->awaitLock(m_lock->failureReason(), [weakLock = std::weak_ptr(m_lock), guard = m_guard.get()] {
                    const std::shared_ptr<Platform::DataFolderLock> lock = weakLock.lock();
                    if (!lock)
                        return false;
                    if (lock->tryLock())
                        return true;
                    if (lock->failure() == Platform::DataFolderLock::Failure::heldByAnother)
                        guard->lockOut(lock->holderDescription());
                    return false;
                });
                if (onLockedOut)
                    onLockedOut(
                        NebrikShared::L(QStringLiteral("stikto.board.folderUnwritable"), m_lock->failureReason()));
            }
        } else if (const int removed = LeftOverTemporaries::remove(m_env.boardDirectory)) {
            // Held: no write of any copy is under way in the folder.
            m_guard->log(QStringLiteral("removed %1 temporary files that an earlier run left in the middle of a write")
                             .arg(removed));
        }
    }

    // How the last run ended is the holder's to read and record.
    NebrikShared::LaunchDiagnostics::claimEvidence(owner);

    if (owner && m_notSavedAtQuit.takeLastRun()) {
        m_guard->log(QStringLiteral("the last run ended with something not saved: the person is told"));
        if (onNotSaved)
            onNotSaved(NebrikShared::L(QStringLiteral("stikto.board.notSavedLastRun"),
                                       Platform::StandardFolders::shownPath(m_env.boardDirectory)));
    }

    // Only the owner of the data folder writes the translation history.
    m_translation = std::make_unique<NebrikShared::AnnotationTranslationAssembly>(
        NebrikShared::AnnotationTranslationAssembly::Options{
            dataFolder.isEmpty() ? QString() : dataFolder + u'/' + NebrikShared::TranslationHistoryStore::fileName,
            [owner] { return owner; }, m_env.stickers.pasteboard(), m_env.stickers.windowStack()},
        m_env.scheduler);
    // Stickers translate their pictures with these.
    m_env.stickers.translation() = {[translation = m_translation.get()] { return translation->services(); },
                                    &m_translation->speaker()};

    m_bookmarks = std::make_shared<StiktoBookmarkStore>(
        besideBoard(m_env.boardDirectory, QStringLiteral("bookmarks.json")),
        [paths = &m_paths] { return paths->current(); }, m_guard);
    NebrikShared::SecurityScopedFileAccess::configure(m_bookmarks);

    m_history = std::make_unique<PinHistoryController>(PinHistoryController::Collaborators{
        PinHistoryStore(besideBoard(m_env.boardDirectory, QStringLiteral("history.json")), m_guard), m_store,
        m_env.stickers, m_board, m_paths, m_env.preferences, m_env.scheduler, m_env.screens, m_env.resolveFile});
    m_history->start();
    if (m_history->isReadingTexts()) {
        m_history->onTextsRead = [this, owner] {
            if (owner)
                sourceRead(QStringLiteral("history.json"));
            if (onHistoryRead)
                onHistoryRead();
        };
    } else {
        if (owner)
            sourceRead(QStringLiteral("history.json"));
        if (onHistoryRead)
            onHistoryRead();
    }

    m_board.setGroups(&m_groups);
    m_history->onPinned = [this](const QUuid& sticker, bool restoring) {
        if (!restoring)
            m_groups.stickerPinned(sticker);
    };
    m_history->groupOf = [this](const QUuid& sticker) { return m_groups.groupID(sticker); };
    m_history->onRepinned = [this](const QUuid& sticker, const std::optional<QUuid>& previousGroup) {
        m_groups.stickerRepinned(sticker, previousGroup);
    };
    m_groups.onChange = [this] {
        m_board.scheduleSave();
        interfaceChanged();
    };

    // Read on the main thread, in the restore's first slice.
    m_board.onUnreadableStickers = [this](int count, const QString& keptAs) {
        if (onFileSetAside)
            onFileSetAside(NebrikShared::LPlural(QStringLiteral("stikto.board.stickersUnreadable"), count,
                                                 {keptAs, Platform::StandardFolders::shownPath(m_env.boardDirectory)}));
    };
    if (owner && m_env.preferences().restoresBoardAtLaunch) {
        // Every restored sticker is announced; the interface hears of them once
        // per turn of the event loop. From the start on, the board's own report
        // carries the changes.
        std::weak_ptr<BoardServices*> weak = m_self;
        m_restoring = QObject::connect(&m_env.stickers, &NebrikShared::PinnedImageManager::onStickersChanged, [weak] {
            if (const auto self = weak.lock())
                (*self)->interfaceChanged();
        });
        QElapsedTimer restoring;
        restoring.start();
        // Pins the journal kept come back beside the board's own; a save
        // meanwhile (one of them changed the board) is one the journal hears of.
        m_board.onRead = [weak] {
            if (const auto self = weak.lock(); self && (*self)->onBoardRead)
                (*self)->onBoardRead();
        };
        m_board.onSaved = [weak] {
            if (const auto self = weak.lock())
                (*self)->boardWritten();
        };
        // The heavy modules load once every sticker is back (as cards where
        // they need one), and the event loop has had a turn.
        Platform::HeavyModules::holdLoading();
        m_board.beginRestore(
            [weak, restoring](int pinned) {
                qCInfo(lcApp).noquote() << QStringLiteral("the board is restored: %1 stickers in %2 ms")
                                               .arg(pinned)
                                               .arg(restoring.elapsed());
                if (const auto self = weak.lock()) {
                    QObject::disconnect((*self)->m_restoring);
                    // Behind the notices the worker posted while it read the board.
                    onMainThread(weak, [](BoardServices& services) {
                        services.sourceRead(QFileInfo(services.m_store.boardPath()).fileName());
                    });
                    (*self)->startAutosave();
                    // A sticker pinned while the board came back was heard by no
                    // one who saves; an unchanged board is not written again.
                    (*self)->m_board.scheduleSave();
                    (*self)->m_env.scheduler.after(0, [] { Platform::HeavyModules::releaseLoading(); });
                    if ((*self)->onRestored)
                        (*self)->onRestored();
                } else {
                    Platform::HeavyModules::releaseLoading();
                }
            },
            restoreGate);
    } else {
        startAutosave();
        if (onRestored)
            onRestored();
    }
    return owner;
}

void BoardServices::tellFilesAway(const QStringList& files)
{
    const QString source = QFileInfo(m_store.boardPath()).fileName() + QStringLiteral(" files");
    m_sourcesTold.insert(source);
    const QStringList untold = m_toldMissing.untold(source, files);
    if (untold.isEmpty() || !onFileSetAside)
        return;
    onFileSetAside(NebrikShared::LPlural(QStringLiteral("stikto.board.filesAway"), untold.size(),
                                         {Platform::StandardFolders::shownPath(untold.first())}));
}

void BoardServices::tellPinsWaiting(const QStringList& away, const QStringList& changed)
{
    if (isLockedOut())
        return;
    const QString journal = QStringLiteral("pending-pins.json");
    const QStringList untoldAway = m_toldMissing.untold(journal + QStringLiteral(" files"), away);
    const QStringList untoldChanged = m_toldMissing.untold(journal + QStringLiteral(" changed"), changed);
    if (!onFileSetAside)
        return;
    if (!untoldAway.isEmpty())
        onFileSetAside(NebrikShared::LPlural(QStringLiteral("stikto.pending.filesAway"), untoldAway.size(),
                                             {Platform::StandardFolders::shownPath(untoldAway.first())}));
    if (!untoldChanged.isEmpty())
        onFileSetAside(NebrikShared::LPlural(QStringLiteral("stikto.pending.filesChanged"), untoldChanged.size(),
                                             {Platform::StandardFolders::shownPath(untoldChanged.first())}));
}

void BoardServices::tellTextsUnread(const QString& fileName, const QStringList& texts)
{
    const QString source = fileName + QStringLiteral(" texts");
    m_sourcesTold.insert(source);
    // The same note, on the board and in the history, is one sticker.
    qsizetype added = 0;
    for (const QString& text : m_toldMissing.untold(source, texts))
        if (!m_textsTold.contains(text)) {
            m_textsTold.insert(text);
            ++added;
        }
    if (added == 0)
        return;
    const QString message = NebrikShared::LPlural(QStringLiteral("stikto.board.textsUnread"), m_textsTold.size(),
                                                  {Platform::StandardFolders::shownPath(m_env.boardDirectory)});
    if (onTextsUnread)
        onTextsUnread(message);
    else if (onFileSetAside)
        onFileSetAside(message);
}

void BoardServices::sourceRead(const QString& fileName)
{
    for (const QString& kind : {QStringLiteral(" files"), QStringLiteral(" texts")})
        if (!m_sourcesTold.contains(fileName + kind))
            m_toldMissing.untold(fileName + kind, {});
}

void BoardServices::startAutosave()
{
    m_board.onStickersChanged = [this] {
        m_groupsStale = true;
        interfaceChanged();
    };
    m_history->onChange = [this] { interfaceChanged(); };
    // The journal of accepted pins hears only of saves that wrote every
    // sticker and entry: one left out is still to be kept by it.
    m_board.onSaved = [this] {
        saved();
        boardWritten();
    };
    m_history->onSaved = [this] {
        saved();
        // A pin still waiting for its picture is not written yet.
        if (onHistorySaved && !m_history->lastWriteFailed() && m_history->unsavedEntries() == 0 &&
            !m_history->hasUnsavedChanges())
            onHistorySaved();
    };
    m_board.onSaveFailed = [this] { tellIfNotSaved(); };
    m_history->onSaveFailed = [this] { tellIfNotSaved(); };
    m_board.start();
}

void BoardServices::terminate()
{
    m_board.programEnds();
    m_board.saveNow();
    if (m_history)
        m_history->saveNow();
    // The long texts those saves stored first, and the pictures the history
    // stores before it records them: once they are, the saves are written
    // before the program ends.
    m_store.waitForTexts();
    m_board.saveNow();
    if (m_history)
        m_history->saveNow();
    if (!somethingUnsaved())
        return;
    const auto counted = [](qsizetype count, const char* one, const char* many) -> QString {
        return QString::number(count) + u' ' + QLatin1String(count == 1 ? one : many);
    };
    // What is at stake: the pins accepted since are in the journal of pending pins.
    m_guard->log(QStringLiteral("the program ends with %1 and %2 not saved as they are%3: the pins accepted since "
                                "the last save stay in pending-pins.json and are pinned again at the next start; "
                                "other changes since then (moves, edits, closes, history entries) are lost")
                     .arg(counted(m_board.unsavedStickers(), "sticker", "stickers"),
                          counted(m_history ? m_history->unsavedEntries() : 0, "history entry", "history entries"),
                          m_board.lastSaveFailed() || (m_history && m_history->lastWriteFailed())
                              ? QStringLiteral(", and the last save failed")
                              : QString()));
    if (!m_guard->isLockedOut())
        m_notSavedAtQuit.programEnds(QCoreApplication::applicationName(),
                                     NebrikShared::L(QStringLiteral("stikto.board.notSavedAtQuit"),
                                                     Platform::StandardFolders::shownPath(m_env.boardDirectory)));
}

bool BoardServices::somethingUnsaved() const
{
    return m_board.lastSaveFailed() || m_board.unsavedStickers() > 0 ||
           (m_history && (m_history->lastWriteFailed() || m_history->unsavedEntries() > 0));
}

void BoardServices::tellIfNotSaved()
{
    // Once saves succeed again, the next time they fail is told too.
    if (!somethingUnsaved()) {
        m_toldNotSaved = false;
        return;
    }
    if (m_toldNotSaved)
        return;
    m_toldNotSaved = true;
    if (onNotSaved)
        onNotSaved(NebrikShared::L(QStringLiteral("stikto.board.notSaved"),
                                   Platform::StandardFolders::shownPath(m_env.boardDirectory)));
}

void BoardServices::boardWritten()
{
    if (!onBoardSaved || m_board.lastSaveFailed() || m_board.unsavedStickers() != 0)
        return;
    onBoardSaved();
    // With History off no pin is recorded, and no save of the history
    // follows one: a history with nothing waiting counts as saved.
    if (onHistorySaved && !m_env.preferences().recordsHistory && !m_history->hasUnsavedChanges() &&
        !m_history->lastWriteFailed() && m_history->unsavedEntries() == 0)
        onHistorySaved();
}

void BoardServices::saved()
{
    // Saved in part: a text could not be stored.
    tellIfNotSaved();
    collect();
    NebrikShared::SecurityScopedFileAccess::pruneUnreferenced();
}

void BoardServices::collect()
{
    // Without a board document of our own, board.json may still name assets
    // that neither the history nor anything in memory knows; and while a
    // write failed, what memory holds is not what the file on disk names.
    if (m_board.lastSaved() && !m_board.lastSaveFailed() && !(m_history && m_history->lastWriteFailed())) {
        QSet<QString> keeping = m_board.referencedAssets();
        if (m_history) {
            QList<StickerBoardRecord> records;
            for (const PinHistoryEntry& entry : m_history->history().entries)
                records.append(entry.record);
            keeping.unite(m_store.assetsOf(records));
        }
        // What history.json names on disk; board.json's the store keeps itself.
        std::optional<QSet<QString>> history = QSet<QString>();
        if (m_history)
            history = m_history->namesOnDisk();
        std::optional<QSet<QString>> pending = QSet<QString>();
        if (assetsPending)
            pending = assetsPending();
        if (history && pending)
            m_store.collectGarbage(keeping.unite(*history).unite(*pending));
    }
}

void BoardServices::interfaceChanged()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    std::weak_ptr<BoardServices*> weak = m_self;
    // While a large board is being restored a refresh per slice would cost
    // more than the restore itself: the interface catches up a few times a
    // second instead. So it does while changes keep coming, as often as its
    // cost allows; one that costs next to nothing runs at every turn.
    const double wait =
        m_refreshTook < cheapRefresh ? 0 : std::min(m_refreshTook * refreshShare, restoringRefreshInterval);
    const double delay = m_board.isRestoring() ? restoringRefreshInterval
                                               : std::max(0.0, wait - (m_env.scheduler.uptime() - m_refreshedAt));
    m_env.scheduler.after(delay, [weak] {
        const auto self = weak.lock();
        if (!self)
            return;
        BoardServices& services = **self;
        services.m_refreshQueued = false;
        QElapsedTimer took;
        took.start();
        if (std::exchange(services.m_groupsStale, false))
            services.m_groups.refresh();
        if (services.onInterfaceChanged)
            services.onInterfaceChanged();
        services.m_refreshTook = double(took.nsecsElapsed()) / 1e9;
        services.m_refreshedAt = services.m_env.scheduler.uptime();
    });
}

bool BoardServices::switchToGroup(int slot)
{
    const QList<StickerGroup>& groups = m_groups.groups().groups;
    if (slot < 0 || slot >= groups.size())
        return false;
    m_groups.switchTo(StickerScene::group(groups[slot].id));
    return true;
}

bool BoardServices::switchToGroup(const std::optional<QString>& name)
{
    if (!name) {
        m_groups.switchTo(StickerScene::ungrouped());
        return true;
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (const StickerGroup& group : m_groups.groups().groups) {
        if (collator.compare(group.name, *name) == 0) {
            m_groups.switchTo(StickerScene::group(group.id));
            return true;
        }
    }
    return false;
}

bool BoardServices::reopenClosed()
{
    return m_history && m_history->reopenMostRecentlyClosed();
}

}  // namespace StiktoApp
