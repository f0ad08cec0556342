// The main window's place above the stickers: taken while it or a window of its
// own has the focus, given up once the focus goes elsewhere, and held in the
// window stack at the alerts' level meanwhile. Offscreen windows; the native
// side is a log.
#include "Platform/Windows/AboveWhileFocused.h"

#include "TestSupport/TestSupport.h"

#include <QGuiApplication>
#include <QStringList>
#include <QWindow>
#include <gtest/gtest.h>

using Platform::AboveWhileFocused;
using Platform::StackedWindow;
using Platform::WindowLevel;
using Platform::WindowStack;

namespace {

using TestSupport::PrintTo;

class LoggedWindow final : public StackedWindow {
public:
    LoggedWindow(QString name, WindowLevel level, QStringList& log)
        : m_name(std::move(name)), m_level(level), m_log(log)
    {}
    WindowLevel stackLevel() const override { return m_level; }
    bool isStackVisible() const override { return true; }
    void raiseAlone() override { m_log << m_name; }

private:
    QString m_name;
    WindowLevel m_level;
    QStringList& m_log;
};

bool focusTo(QWindow& window)
{
    window.show();
    window.requestActivate();
    return TestSupport::waitUntil([&] { return QGuiApplication::focusWindow() == &window; }, 10000);
}

}  // namespace

TEST(AboveWhileFocused, TheFocusIsTheWindowsWhenItIsOnItOrOnAWindowTransientForIt)
{
    QWindow main, sheet, promptOfSheet, other, ownerOfMain;
    sheet.setTransientParent(&main);
    promptOfSheet.setTransientParent(&sheet);
    main.setTransientParent(&ownerOfMain);
    struct Case {
        const char* name;
        const QWindow* focus;
        bool holds;
    };
    for (const Case& c :
         {Case{"nowhere in the program", nullptr, false}, Case{"on it", &main, true},
          Case{"on its sheet", &sheet, true}, Case{"on a prompt of its sheet", &promptOfSheet, true},
          Case{"on another window", &other, false}, Case{"on the window it belongs to", &ownerOfMain, false}})
        EXPECT_EQ(AboveWhileFocused::holdsFocus(main, c.focus), c.holds) << c.name;
}

TEST(AboveWhileFocused, TheWindowKeepsAboveTheStickersAndANoticeWhileItHasTheFocus)
{
    WindowStack stack;
    QStringList log;
    LoggedWindow sticker(QStringLiteral("sticker"), WindowLevel::sticker, log);
    LoggedWindow notice(QStringLiteral("notice"), WindowLevel::dialog, log);
    stack.add(sticker);
    stack.add(notice);
    QWindow main;
    main.setGeometry(20, 20, 300, 200);
    AboveWhileFocused above(main, stack,
                            {.keepAbove = [&](bool on) { log << (on ? "keep above" : "among others"); },
                             .raise = [&] { log << QStringLiteral("main"); }});
    EXPECT_FALSE(above.isAbove());
    EXPECT_EQ(above.level(), WindowLevel::normal);

    ASSERT_TRUE(focusTo(main));
    EXPECT_TRUE(above.isAbove());
    EXPECT_EQ(above.level(), WindowLevel::dialog);
    EXPECT_EQ(log, (QStringList{"keep above", "main"}));
    // A sticker comes up (a pin): the notice over it, the main window, which
    // came up last, over both.
    log.clear();
    stack.raised(sticker);
    EXPECT_EQ(log, (QStringList{"notice", "main"}));

    // Its own sheet takes the focus: nothing changes.
    QWindow sheet;
    sheet.setTransientParent(&main);
    sheet.setGeometry(40, 40, 200, 100);
    log.clear();
    ASSERT_TRUE(focusTo(sheet));
    EXPECT_TRUE(above.isAbove());
    EXPECT_TRUE(log.isEmpty()) << log.join(u", ").toStdString();

    // The focus leaves for another window: back among the others, and left
    // where it is when a sticker comes up.
    QWindow other;
    other.setGeometry(400, 40, 200, 100);
    ASSERT_TRUE(focusTo(other));
    EXPECT_FALSE(above.isAbove());
    EXPECT_EQ(above.level(), WindowLevel::normal);
    EXPECT_EQ(log, QStringList{"among others"});
    log.clear();
    stack.raised(sticker);
    EXPECT_EQ(log, QStringList{"notice"});

    // And above again when the person comes back to it.
    log.clear();
    ASSERT_TRUE(focusTo(main));
    EXPECT_EQ(log, (QStringList{"keep above", "main"}));
}
