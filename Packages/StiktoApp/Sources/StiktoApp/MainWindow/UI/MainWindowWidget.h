#pragma once
// The main window on the desktop: a toolbar (pin menu, actions menu, search
// field), the sidebar and the pane of the selected section. It forwards keys,
// the search field's commands and closing to its controller and asks its
// prompts as window-modal sheets. While it or a sheet has the focus it keeps
// above the stickers (Platform/Windows/AboveWhileFocused).
#include "StiktoApp/MainWindow/MainMenu.h"
#include "StiktoApp/MainWindow/MainWindowView.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLineEdit;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace Platform {
class AboveWhileFocused;
}

namespace StiktoApp {

class StiktoMainWindow;
class SidebarView;
class DesktopPane;
class HistoryPane;

class MainWindowWidget final : public QWidget, public MainWindowView {
public:
    explicit MainWindowWidget(StiktoMainWindow& controller);
    ~MainWindowWidget() override;

    void showWindow(quint32 userTime) override;
    void closeWindow() override;
    bool isWindowVisible() const override;
    bool isWindowActive() const override;
    void setWindowTitle(const QString& title) override;
    QRect frame() const override;
    void setFrame(const QRect& frame) override;
    void setDarkAppearance(std::optional<bool> dark) override;
    void setSearchText(const QString& text) override;
    void setSearchPlaceholder(const QString& text) override;
    void focusSearch() override;
    void reload() override;
    void retranslate() override;
    void showSetAsideCount(int count) override;
    void askName(const QString& message, const QString& initial, const QString& confirm,
                 std::function<void(const QString&)> then) override;
    void confirm(const QString& message, const QString& information, const QString& confirm,
                 std::function<void()> then) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateIcons();
    void keepMinimumSize();
    void buildMenuBar();
    void perform(MainWindowCommand command);

    StiktoMainWindow& m_controller;
    QMenuBar* m_menuBar;
    QToolButton* m_pinButton;
    QToolButton* m_actionsButton;
    QPushButton* m_setAsideButton;
    QLineEdit* m_search;
    SidebarView* m_sidebar;
    QStackedWidget* m_content;
    DesktopPane* m_desktop;
    HistoryPane* m_history;
    HistoryPane* m_favorites;
    // Made with the native window, on the first show.
    std::unique_ptr<Platform::AboveWhileFocused> m_aboveWhileFocused;
    // The field an input method is composing in, if any.
    QPointer<QWidget> m_composing;
};

}  // namespace StiktoApp
