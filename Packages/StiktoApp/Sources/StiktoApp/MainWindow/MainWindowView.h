#pragma once
// The main window as its controller sees it: a window that shows, closes and
// takes a title, a search field, and the prompts it asks the person. The real
// one is MainWindow/UI/MainWindowWidget; tests use their own.
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace StiktoApp {

class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // In front and active; userTime is the X time of the key or click that asked.
    virtual void showWindow(quint32 userTime) = 0;
    // As the close button does.
    virtual void closeWindow() = 0;
    virtual bool isWindowVisible() const = 0;
    virtual bool isWindowActive() const = 0;
    virtual void setWindowTitle(const QString& title) = 0;
    // The window's frame on the desktop (top-left origin); a frame that lies on
    // no screen is not taken.
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect& frame) = 0;
    // The colours to follow: none follows the desktop.
    virtual void setDarkAppearance(std::optional<bool> dark) = 0;

    virtual void setSearchText(const QString& text) = 0;
    virtual void setSearchPlaceholder(const QString& text) = 0;
    virtual void focusSearch() = 0;
    // The section or the lists changed: the panes and the sidebar read again.
    virtual void reload() = 0;
    // The interface language changed: the menus and the window's own words are
    // made again in it.
    virtual void retranslate() = 0;
    // Offers the list of the pins set aside, with their count; none hides it.
    virtual void showSetAsideCount(int count) = 0;

    // A name asked in a sheet: `then` gets the text when the person confirms.
    virtual void askName(const QString& message, const QString& initial, const QString& confirm,
                         std::function<void(const QString&)> then) = 0;
    // A destructive confirmation: `then` runs when the person confirms.
    virtual void confirm(const QString& message, const QString& information, const QString& confirm,
                         std::function<void()> then) = 0;
};

}  // namespace StiktoApp
