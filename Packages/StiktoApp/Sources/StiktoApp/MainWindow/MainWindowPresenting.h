#pragma once
// What the application delegate asks of the main window, and the callbacks the
// window asks of the application. The window itself (StiktoMainWindow) is made
// on first use; the delegate calls only these three operations.
#include "StiktoApp/AppLifecycle/ApplicationCommand.h"
#include "StiktoApp/Board/WaitingSticker.h"
#include "StiktoApp/MainWindow/StiktoMainModel.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QMimeData;

namespace StiktoApp {

// The application's callbacks for the main window, each doing nothing once
// the application is gone.
struct MainWindowActions {
    std::function<void()> pinClipboard;
    std::function<void()> pinFile;
    std::function<void()> pinWebPage;
    std::function<void()> compose;
    // A drop on the window: true when something was pinned.
    std::function<bool(const QMimeData& data)> drop;
    // The pin-clipboard hot key as display text; none when it has no chord.
    std::function<std::optional<QString>()> pinClipboardChord;
    // After the person confirmed: clears the history, keeping the favourites.
    std::function<void()> clearHistory;
    // The appearance setting, read on every show: none follows the desktop,
    // else whether the window is dark.
    std::function<std::optional<bool>()> darkAppearance;
    // The window's remembered frame, and where moves and resizes go.
    std::function<std::optional<QRect>()> loadFrame;
    std::function<void(const QRect&)> saveFrame;
    // An application command of the main menu, carried out as the person's.
    std::function<void(ApplicationCommand)> performCommand;
    // The pins accepted before the program ended that wait (see
    // PendingPins::waiting), listed with the board's waiting stickers; what
    // drops one, and what pins the file now at its path in its place.
    std::function<QList<WaitingSticker>()> waitingPins;
    std::function<void(const QUuid&)> dropWaitingPin;
    std::function<void(const QUuid&)> pinInPlaceOfWaiting;
};

class MainWindowPresenting {
public:
    virtual ~MainWindowPresenting() = default;
    // Selects the section when one is given, makes the window on first use,
    // refreshes everything and brings the window to the front, active.
    virtual void show(std::optional<StiktoMainModel::Section> section = std::nullopt, quint32 userTime = 0) = 0;
    // Closes the window when it is visible and active, else shows it.
    virtual void toggle(quint32 userTime = 0) = 0;
    // The stickers or the history changed: refreshes the lists while shown.
    virtual void contentDidChange() = 0;
    // The theme changed: an open window takes it at once.
    virtual void appearanceDidChange() = 0;
    // The interface language changed: an open window takes it at once.
    virtual void languageDidChange() = 0;
    // How many pins are set aside that the window should offer to list (none
    // while the tray menu lists them).
    virtual void setAsideDidChange(int count) = 0;
};

}  // namespace StiktoApp
