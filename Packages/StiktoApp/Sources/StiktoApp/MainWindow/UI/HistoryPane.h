#pragma once
// The history and favourites panes (one view, two lists): the rows in day
// sections with their thumbnail, group dot, title, live marker and detail line;
// on hover a button that pins the entry again (or locates its open sticker)
// and the star; the star of a favourite always. An empty message stands in for
// an empty list or a search that matches nothing.
#include "StiktoApp/MainWindow/StiktoMainModel.h"

#include <QWidget>

class QListView;
class QStackedWidget;
class QStandardItemModel;

namespace StiktoApp {

class StiktoMainWindow;
class PinHistoryModel;
class EmptyMessage;
class HistoryRowDelegate;

class HistoryPane final : public QWidget {
public:
    HistoryPane(StiktoMainWindow& controller, StiktoMainModel::Section section, QWidget* parent = nullptr);
    void reload();
    void focusList();
    QListView* list() const { return m_list; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QPoint& pos);
    PinHistoryModel& model() const;

    StiktoMainWindow& m_controller;
    StiktoMainModel::Section m_section;
    QStackedWidget* m_stack;
    EmptyMessage* m_empty;
    QListView* m_list;
    QStandardItemModel* m_model;
    HistoryRowDelegate* m_delegate;
    bool m_reloading = false;
};

}  // namespace StiktoApp
