#pragma once
// A bar button that opens a menu under itself (over itself when the menu would
// pass the bottom of the usable screen area), its entries made by `entries` at
// each click so that check marks and enabled states are current. The menu is
// built anew on every click, shown without a nested event loop and deleted
// when it closes; its items hold copies of the entries' actions. A click with
// no entries does nothing. Main thread only.
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <functional>

namespace Platform {
class ScreenList;
}

namespace NebrikShared {

struct BarMenuEntry {
    QString title;
    bool isChecked = false;
    bool isEnabled = true;
    std::function<void()> action;
};

class BarMenuButton final : public BarButton {
    Q_OBJECT
public:
    BarMenuButton(AnnotationTooltip& tooltip, Platform::ScreenList& screens, QWidget* parent = nullptr);

    std::function<QList<BarMenuEntry>()> entries;
    // The menu of the entries (owned by the caller); for tests and for trigger().
    static QMenu* buildMenu(const QList<BarMenuEntry>& entries, QWidget* parent);
    // The menu open now, if any.
    QMenu* openMenu() const { return m_menu; }

protected:
    void trigger() override;

private:
    Platform::ScreenList& m_screens;
    QPointer<QMenu> m_menu;
};

}  // namespace NebrikShared
