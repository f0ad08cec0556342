#include "StiktoApp/MainWindow/ClosureMenuItem.h"

namespace StiktoApp {

ClosureMenuItem::ClosureMenuItem(const QString& title, std::function<void()> handler, QObject* parent)
    : QAction(title, parent), handler(std::move(handler))
{
    // A title's "&" is a character of the name (a group may be called "A & B"),
    // not a mnemonic.
    setText(QString(title).replace(QLatin1Char('&'), QLatin1String("&&")));
    connect(this, &QAction::triggered, this, &ClosureMenuItem::run);
}

void ClosureMenuItem::run()
{
    if (handler)
        handler();
}

}  // namespace StiktoApp
