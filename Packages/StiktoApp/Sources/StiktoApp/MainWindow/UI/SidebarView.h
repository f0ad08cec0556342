#pragma once
// The main window's sidebar: the three sections with their counts, then the
// groups (colour dot or tray, name, scene mark, eye button on hover or while
// all its stickers are hidden, count), the ungrouped row once a group exists,
// and the row that makes a new group. Group rows and the new-group row take
// stickers dragged from the list; a double click makes a group the scene.
#include <QListView>

class QStandardItemModel;

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace StiktoApp {

class StiktoMainWindow;
class SidebarDelegate;

class SidebarView final : public QListView {
public:
    // A drop of stickers is read on `scheduler`'s clock.
    SidebarView(StiktoMainWindow& controller, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    void reload();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrop(const QModelIndex& index) const;
    void showMenu(const QPoint& pos);
    void activate(const QModelIndex& index);

    StiktoMainWindow& m_controller;
    Platform::Scheduler& m_scheduler;
    QStandardItemModel* m_model;
    SidebarDelegate* m_delegate;
    bool m_reloading = false;
};

}  // namespace StiktoApp
