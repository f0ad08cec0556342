#pragma once
// What the application asks of the window that lists the pins set aside
// (SetAsidePins), and what the window asks of the application: the person's
// decisions. The window is made on its first show.
#include <QList>
#include <QUuid>
#include <functional>

namespace StiktoApp {

struct SetAsideActions {
    // Pins these again, or lets them go (once the person confirmed); each
    // doing nothing once the application is gone.
    std::function<void(const QList<QUuid>& ids)> pinAgain;
    std::function<void(const QList<QUuid>& ids)> discard;
    // Saves the content of this one to a file the person picks.
    std::function<void(const QUuid& id)> saveAs;
};

class SetAsidePresenting {
public:
    virtual ~SetAsidePresenting() = default;
    // Shows the rows as they are now and brings the window to the front.
    virtual void show() = 0;
    // The rows changed: shown anew while the window is open, which closes
    // once none is left.
    virtual void rowsDidChange() = 0;
};

}  // namespace StiktoApp
