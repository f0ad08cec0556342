#pragma once
// A menu item that runs a stored callback when chosen: no shortcut of its own,
// the item itself is the action's receiver. Made only in code.
#include <QAction>
#include <functional>

namespace StiktoApp {

class ClosureMenuItem final : public QAction {
public:
    ClosureMenuItem(const QString& title, std::function<void()> handler, QObject* parent = nullptr);

    // Runs the handler (also what choosing the item does).
    void run();

    std::function<void()> handler;
};

}  // namespace StiktoApp
