#pragma once
// The board, the pin history, the groups and the bookmarks of one running
// copy, made and connected in launch order, and the commands that reach them
// from hot keys, menus and URL commands (switch to a group, reopen the last
// closed sticker).
//
// Launching first takes the data folder's lock (or the one the start took,
// which is not tried again when another copy held it). A copy that cannot take it
// (another copy runs in another session) is locked out: it neither restores
// nor writes nor deletes anything in the folder, logs it, and tells the person
// once through onLockedOut. The lock of a copy that has ended (a crash, a
// kill) is taken over without writing anything, so a full disk does not keep
// this copy out: the board is restored, and saves fail without replacing any
// file until there is room. A lock file that cannot be made at all is no other
// copy either: the board is restored, nothing is written until a later save
// takes the lock, and the person is told once with the reason. Temporaries
// an earlier run left are removed only once the lock is held. A file of the
// folder that cannot be used (damaged, too large) is set aside, and the person
// is told once per file through onFileSetAside.
//
// Sticker entries that wait for a file not there at this start, or for a
// text that cannot be read, are told once per file, not at every start (see
// FilesToldMissing), and each sticker once, whether board.json or
// history.json names its text, or both.
//
// Assets are collected after a save of the board or of the history, keeping
// what either references in memory and what board.json, history.json and the
// copies set aside name on disk, but only once the board has a document of
// its own (restored or written), and only while the last writes of both
// succeeded: before that, the files on disk may name assets that nothing in
// memory knows about.
//
// When the board or the history cannot be saved, whole or in part (a text
// that cannot be stored on a full disk), the person is told once through
// onNotSaved while saves fail. When the program ends with something not
// saved, the desktop's notification service says so (the program's own
// windows are gone by then) and the next start tells it once more through
// onNotSaved (NotSavedAtQuit).
//
// The refreshes that changes of the stickers, groups and history ask of the
// interface (status menu, main window) reach onInterfaceChanged at most once
// per turn of the event loop, and while the board is being restored at most
// every restoringRefreshInterval. While changes keep coming (thousands of
// pins in a row), the next refresh waits refreshShare times as long as the
// last took, at most restoringRefreshInterval: a refresh costs as much as the
// board is large, and would otherwise take ever more of each pin's time.
// The groups catch up with the stickers with the same refresh. Main thread
// only.
#include "StiktoApp/Board/BoardFileGuard.h"
#include "StiktoApp/Board/FilesToldMissing.h"
#include "StiktoApp/Board/LockedPathSet.h"
#include "StiktoApp/Board/NotSavedAtQuit.h"
#include "StiktoApp/Board/StickerBoardCodec.h"
#include "StiktoApp/Board/StickerBoardController.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/History/PinHistoryController.h"
#include "StiktoApp/Settings/StiktoPreferences.h"

#include <QMetaObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace Platform {
class DataFolderLock;
}  // namespace Platform

namespace NebrikShared {
class AnnotationTranslationAssembly;
class DictionaryService;
class TranslationHistoryStore;
class TranslationService;
class TranslationPackDownloader;
class WordSpeaker;
}  // namespace NebrikShared

namespace StiktoApp {

class StiktoBookmarkStore;

class BoardServices {
public:
    // How often the interface is refreshed while the board is being restored, in seconds.
    static constexpr double restoringRefreshInterval = 0.5;
    // How many times as long as a refresh took the next one waits while changes keep coming.
    static constexpr double refreshShare = 9;
    // A refresh shorter than this (seconds) does not hold the next one back.
    static constexpr double cheapRefresh = 0.002;

    struct Environment {
        NebrikShared::PinnedImageManager& stickers;
        Platform::Scheduler& scheduler;
        Platform::ScreenList& screens;
        StickerBoardCodec::ResolveFile resolveFile;
        // Asked each time they matter.
        std::function<StiktoPreferences()> preferences;
        // The board folder; its parent is the data folder that the lock guards.
        QString boardDirectory = StickerBoardStore::defaultDirectory();
        // The application log unless a test gives its own.
        BoardFileGuard::Log log;
        // What tells the person, after the program has ended, that something
        // was not saved; none: only the next start tells it.
        std::shared_ptr<Platform::DesktopNotification> notification;
        // The data folder's lock as the start tried it, held for the run (the
        // launch's evidence was claimed by what it found); none: launch()
        // takes one of its own.
        std::shared_ptr<Platform::DataFolderLock> lock = {};
    };

    explicit BoardServices(Environment environment);
    ~BoardServices();
    BoardServices(const BoardServices&) = delete;
    BoardServices& operator=(const BoardServices&) = delete;

    // Takes the lock; starts the history; links board and groups; begins
    // restoring the board when the preferences say so, in slices on the event
    // loop; starts autosave once the restore has finished. False when another
    // copy holds the data folder (nothing was read then).
    bool launch();
    // The last saves of the board and the history, when the program ends.
    void terminate();

    bool isLockedOut() const;
    StickerBoardStore& store() { return m_store; }
    LockedPathSet& referencedPaths() { return m_paths; }
    StickerBoardController& board() { return m_board; }
    StickerGroupController& groups() { return m_groups; }
    PinHistoryController& history() { return *m_history; }
    // The translation history of the data folder, made by launch(); it writes
    // only when this copy owns the folder. The translation preferences prune
    // it while it lives.
    NebrikShared::TranslationHistoryStore* translationHistory();
    // The one translation service of the process, made by launch(); it
    // records into the translation history above.
    NebrikShared::TranslationService* translationService();
    // The dictionary of English words (WordNet, opened at the first look-up)
    // with its bilingual entries through the service above, and the one
    // speaker of words (espeak-ng, loaded at the first word read aloud).
    NebrikShared::DictionaryService* dictionaryService();
    NebrikShared::WordSpeaker* wordSpeaker();
    // Made at the first language pair a picture's translation misses.
    NebrikShared::TranslationPackDownloader* packDownloader();

    // The slot-th group (from 0) becomes the scene; false (a beep) when there is none.
    bool switchToGroup(int slot);
    // No name: the ungrouped stickers become the scene. A name: the first group
    // whose name equals it ignoring case in the current locale; false when none.
    bool switchToGroup(const std::optional<QString>& name);
    // The most recently closed sticker comes back; false (a beep) when none.
    bool reopenClosed();
    // Once the journal of pins tried what an earlier run left: tells of the
    // files its pins wait for (not there or not answering) and of those
    // another file stands in place of, those not told of at an earlier start
    // (see FilesToldMissing, under a source of the journal's own).
    void tellPinsWaiting(const QStringList& away, const QStringList& changed);

    // Rebuild the status menu and the main window's lists.
    std::function<void()> onInterfaceChanged;
    // The localised message, once, when the data folder is held by another copy
    // or its lock cannot be written.
    std::function<void(const QString& message)> onLockedOut;
    // The localised message, on the main thread and once per file, when a file
    // of the board folder could not be used and was set aside (the program goes
    // on without what it held), once per run when some stickers of the
    // board could not be read (the others came back), and once per file when
    // some of its entries wait for a text file that could not be read. It
    // names the folder where a copy is kept, in one sentence for one entry or
    // sticker and in another for more; of the board's file, it adds that the
    // history still lists stickers to pin again when it holds any that are not
    // on the desk.
    std::function<void(const QString& message)> onFileSetAside;
    // The localised message of the saved stickers whose texts could not be
    // read at this start and were not told of at an earlier one, on the main
    // thread: each sticker counted once, however many files name it, and told
    // again with the whole count each time another file adds some. Unset:
    // onFileSetAside.
    std::function<void(const QString& message)> onTextsUnread;
    // Once the texts of history.json are read at launch, what could not be
    // read told before it; at launch when it names none.
    std::function<void()> onHistoryRead;
    // The localised message, on the main thread, when stickers or history
    // could not be saved: once while saves fail, and once at the start after
    // a run that ended with something not saved.
    std::function<void(const QString& message)> onNotSaved;
    // After each write of board.json, and after each save of history.json,
    // that wrote every sticker and entry held. With History off, a history
    // with nothing waiting to be written is told as saved after each such
    // write of board.json.
    std::function<void()> onBoardSaved;
    std::function<void()> onHistorySaved;
    // Once the board is restored and saves on its own, or at launch when it
    // is not restored.
    std::function<void()> onRestored;
    // The assets that pins accepted but not kept on the board yet name
    // (History's pin again): kept by collection; nothing while they are not
    // known, and then no asset is deleted.
    std::function<std::optional<QSet<QString>>()> assetsPending;
    // While the board is restored: once board.json is read and its stickers
    // start to come back (the board's acceptedPinsAsRead is known).
    std::function<void()> onBoardRead;
    // Set before launch(): when the restored stickers may start to come back
    // (board.json is read meanwhile); at once when unset.
    StickerBoardController::StartGate restoreGate;

private:
    // Tells onFileSetAside, adding when the file is the board's and the
    // history holds stickers that are not on the desk that they can be pinned
    // again from there.
    // entries: how many were set aside; nothing for a whole file.
    void tellSetAside(const QString& message, const QString& fileName, std::optional<int> entries);
    // Tell of the files board.json's stickers wait for, and of the texts a
    // file of the folder names that could not be read, those missing at this
    // start that were not told of at an earlier one.
    void tellFilesAway(const QStringList& files);
    void tellTextsUnread(const QString& fileName, const QStringList& texts);
    // A file of the folder read with nothing missing forgets what it told: a
    // file lost again is told again.
    void sourceRead(const QString& fileName);
    void startAutosave();
    void saved();
    // Tells the journal of a write of board.json that held every sticker.
    void boardWritten();
    // Deletes the assets nothing names, when what memory holds is what the files name.
    void collect();
    // Whether the last saves left anything unsaved.
    bool somethingUnsaved() const;
    void tellIfNotSaved();
    void interfaceChanged();

    Environment m_env;
    std::shared_ptr<BoardFileGuard> m_guard;
    // Shared with the guard's retry, which may outlive this.
    std::shared_ptr<Platform::DataFolderLock> m_lock;
    StickerBoardStore m_store;
    LockedPathSet m_paths;
    std::shared_ptr<StiktoBookmarkStore> m_bookmarks;
    StickerBoardController m_board;
    StickerGroupController m_groups;
    std::unique_ptr<PinHistoryController> m_history;
    // The history, service, dictionary, speaker and pair installer of the process.
    std::unique_ptr<NebrikShared::AnnotationTranslationAssembly> m_translation;
    bool m_refreshQueued = false;
    // When the last refresh ended (uptime) and how long it took, in seconds.
    double m_refreshedAt = -1e9;
    double m_refreshTook = 0;
    bool m_groupsStale = false;
    bool m_toldNotSaved = false;
    FilesToldMissing m_toldMissing;
    // The sources that told of missing files at this start, and the texts told.
    QSet<QString> m_sourcesTold;
    QSet<QString> m_textsTold;
    NotSavedAtQuit m_notSavedAtQuit;
    // The sticker manager's report, heard only while the board is restored.
    QMetaObject::Connection m_restoring;
    std::shared_ptr<BoardServices*> m_self;
};

}  // namespace StiktoApp
