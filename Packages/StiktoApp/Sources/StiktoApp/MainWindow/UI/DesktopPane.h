#pragma once
// The list of live stickers: the kind filter chips (with at least two kinds),
// the rows (thumbnail, group dot, title, second line, hidden mark, and on hover
// the locate, show or hide and close buttons), each row draggable onto a group
// of the sidebar; the ways-to-pin card while no sticker is pinned, and a
// message when the group or the search leaves nothing.
#include <QWidget>

class QListView;
class QStackedWidget;
class QStandardItemModel;

namespace StiktoApp {

class StiktoMainWindow;
class EmptyMessage;
class ScopeBar;
class WaysToPin;
class DesktopRowDelegate;

class DesktopPane final : public QWidget {
public:
    explicit DesktopPane(StiktoMainWindow& controller, QWidget* parent = nullptr);
    void reload();
    void focusList();
    QListView* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QPoint& pos);

    StiktoMainWindow& m_controller;
    QStackedWidget* m_stack;
    WaysToPin* m_waysToPin;
    EmptyMessage* m_empty;
    QWidget* m_listPage;
    ScopeBar* m_scopeBar;
    QWidget* m_separator;
    EmptyMessage* m_noMatches;
    QListView* m_list;
    QStandardItemModel* m_model;
    DesktopRowDelegate* m_delegate;
    bool m_reloading = false;
};

}  // namespace StiktoApp
