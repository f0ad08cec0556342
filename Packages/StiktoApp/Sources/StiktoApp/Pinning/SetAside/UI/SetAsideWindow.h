#pragma once
// The window that lists the pins set aside (SetAsidePins): a row each with a
// check box, all checked at first, as a browser lists the tabs it did not
// restore, each row saying why it is there; Pin Again pins the checked ones
// again (not those whose content can no longer be read), once the person
// confirmed when one of them crashed Stikto; Save As… writes the content of
// the one checked to a file, Discard lets them go once the person confirms,
// Close leaves them for later. Return takes the focused button, else Close:
// a pin that crashed Stikto is never pinned by a stray key. It keeps at the
// alerts' level, above the stickers, as the notice that opens it does.
#include "StiktoApp/Pinning/SetAside/SetAsidePins.h"
#include "StiktoApp/Pinning/SetAside/SetAsidePresenting.h"

#include <QWidget>

class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace Platform {
class FloatingWindow;
class WindowStack;
}  // namespace Platform

namespace StiktoApp {

class SetAsideWindow final : public QWidget, public SetAsidePresenting {
    Q_OBJECT
public:
    SetAsideWindow(SetAsidePins& pins, SetAsideActions actions, Platform::WindowStack& stack);

    void show() override;
    void rowsDidChange() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reload();
    // The rows ticked; only those whose content can be read, when asked.
    QList<QUuid> checked(bool readableOnly = false) const;
    void checkedChanged();
    // Whether the person lets these be pinned again: asked when one crashed Stikto.
    bool confirmPinAgain(const QList<QUuid>& ids);
    // Asks in a box over the window, Cancel its default; whether the person took `action`.
    bool confirm(const QString& question, const QString& action);

    SetAsidePins& m_pins;
    SetAsideActions m_actions;
    QListWidget* m_list = nullptr;
    QPushButton* m_pinAgain = nullptr;
    QPushButton* m_discard = nullptr;
    QPushButton* m_saveAs = nullptr;
    QPushButton* m_close = nullptr;
    Platform::FloatingWindow* m_floating = nullptr;
    bool m_placed = false;
};

}  // namespace StiktoApp
