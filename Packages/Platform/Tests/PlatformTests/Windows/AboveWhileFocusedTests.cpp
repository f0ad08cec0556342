// The main window's place above the stickers: taken while it or a window of its
// own has the focus, given up once the focus goes elsewhere. Offscreen
// windows; the native side is a log.
#include "Platform/Windows/AboveWhileFocused.h"

#include "TestSupport/TestSupport.h"

#include <QGuiApplication>
#include <QStringList>
#include <QWindow>
#include <gtest/gtest.h>

using Platform::AboveWhileFocused;

namespace {

using TestSupport::PrintTo;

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

TEST(AboveWhileFocused, TheWindowKeepsAboveOthersWhileItOrItsSheetHasTheFocus)
{
    QStringList log;
    QWindow main;
    main.setGeometry(20, 20, 300, 200);
    AboveWhileFocused above(main, {.keepAbove = [&](bool on) { log << (on ? "keep above" : "among others"); },
                                   .raise = [&] { log << QStringLiteral("raise"); }});
    EXPECT_FALSE(above.isAbove());
    EXPECT_TRUE(log.isEmpty());

    ASSERT_TRUE(focusTo(main));
    EXPECT_TRUE(above.isAbove());
    EXPECT_EQ(log, (QStringList{"keep above", "raise"}));

    // Its own sheet takes the focus: nothing changes.
    QWindow sheet;
    sheet.setTransientParent(&main);
    sheet.setGeometry(40, 40, 200, 100);
    log.clear();
    ASSERT_TRUE(focusTo(sheet));
    EXPECT_TRUE(above.isAbove());
    EXPECT_TRUE(log.isEmpty()) << log.join(u", ").toStdString();

    // The focus leaves for another window: back among the others.
    QWindow other;
    other.setGeometry(400, 40, 200, 100);
    ASSERT_TRUE(focusTo(other));
    EXPECT_FALSE(above.isAbove());
    EXPECT_EQ(log, QStringList{"among others"});

    // And above again, on top, when the person comes back to it.
    log.clear();
    ASSERT_TRUE(focusTo(main));
    EXPECT_EQ(log, (QStringList{"keep above", "raise"}));
}
