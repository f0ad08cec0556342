// The settings window on the test desktop, read from outside with xprop,
// xwininfo and xdotool: it opens centred in the work area, above the stickers
// and on every workspace, Escape orders it out, dragging its header moves it and
// a new window after a restart comes back where it was left; a deep link from
// a search result scrolls to the group and flashes it. The framework's blocks
// show light and dark, in English and Japanese.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"
#include "NebrikShared/Shared/Settings/SettingsWindowPlacement.h"
#include "NebrikShared/Shared/Settings/UI/KeyCapsule.h"
#include "NebrikShared/Shared/Settings/UI/PanelSettingsHeader.h"
#include "NebrikShared/Shared/Settings/UI/SettingsContentRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchResults.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"
#include "NebrikShared/Shared/Settings/UI/SettingsStackedRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTabKeyCycler.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowPanel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace NebrikShared;
using namespace StickerScenarios;
using TestSupport::waitUntil;

namespace {

// A settings view made of the framework's blocks only: header, a sidebar with
// the search field, and one page whose groups hold every kind of row.
class DemoRoot final : public QWidget {
public:
    DemoRoot(SettingsNavigator& navigator, std::function<void()> onClose) : m_navigator(navigator)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new PanelSettingsHeader(&navigator, std::move(onClose), Platform::Scheduler::shared(),
                                                  Platform::UserDefaults::standard(), this));
        auto* body = new QHBoxLayout;
        column->addLayout(body, 1);
        auto* sidebar = new QVBoxLayout;
        sidebar->setContentsMargins(10, 10, 10, 10);
        m_search = new SettingsSearchField(navigator.scheduler(), m_query.binding(), this);
        m_search->setFixedWidth(156);
        sidebar->addWidget(m_search);
        sidebar->addStretch(1);
        body->addLayout(sidebar);
        m_content = new QStackedWidget(this);
        body->addWidget(m_content, 1);

        const QList<SettingsSearchEntry> catalogue{
            SettingsSearchEntry::fromKeys("settings.close", {}, "login launch",
                                          SettingsTarget(SettingsSection::general, {}, {}, SettingsAnchor::aboutLinks)),
        };
        m_results = new SettingsSearchResults(
            catalogue,
            [this](const SettingsTarget& target) {
                m_query.setValue(QString());
                m_navigator.open(target);
            },
            m_navigator.scheduler());
        m_results->setObjectName("results");
        m_page = makePage();
        m_content->addWidget(m_page);
        m_content->addWidget(m_results);
        m_query.binding().observe(this, [this] {
            m_results->setQuery(m_query.value());
            m_content->setCurrentWidget(m_query.value().isEmpty() ? static_cast<QWidget*>(m_page) : m_results);
        });
    }

    SettingsPageScroll* page() const { return m_page; }
    SettingsSearchField* search() const { return m_search; }
    SettingsSearchResults* results() const { return m_results; }

private:
    SettingsPageScroll* makePage()
    {
        QList<QWidget*> groups;
        groups << new SettingsGroup({std::nullopt, std::nullopt, SettingsAnchor::generalBehavior},
                                    {new SettingsRow(L("tab.general"),
                                                     SettingsRowOptions{L("settings.captureDemo.enableMessage"), false,
                                                                        FixedShortcut{QString("⌘,"),
                                                                                      m_navigator.scheduler()}},
                                                     new SettingsSwitch(m_navigator.scheduler(), m_launch.binding())),
                                     new SettingsRowDivider,
                                     new SettingsRow(L("tab.pin"), SettingsRowOptions{std::nullopt, true, std::nullopt},
                                                     new SettingsSwitch(m_navigator.scheduler(), m_other.binding()))},
                                    &m_navigator);
        groups << new SettingsGroup(
            {L("tab.translation"), L("settings.captureDemo.disableMessage"), SettingsAnchor::generalAppearance},
            {new SettingsStackedRow(L("translate.sub.settings"), L("settings.search.noResults"), std::nullopt,
                                    new SettingsSegmentedTabs<TranslationSubTab>(
                                        m_navigator.scheduler(), m_tab.binding(), allCases<TranslationSubTab>(),
                                        [](const TranslationSubTab& t) { return L(titleKey(t)); })),
             new SettingsRowDivider,
             new ShortcutJumpRow(L("tab.shortcuts"), std::nullopt, {"⌃⌥V", true, QString("⌥ ⌥")},
                                 SettingsTarget(SettingsSection::general, {}, {}, SettingsAnchor::aboutLinks),
                                 &m_navigator),
             new SettingsRowDivider, new SettingsContentRow(new KeyCapsule("⌘⇧P"))},
            &m_navigator);
        for (int i = 0; i < 3; ++i)
            groups << new SettingsGroup({L("tab.about"), std::nullopt, std::nullopt},
                                        {new SettingsRow(L("tab.audio"), new SettingsPushButton(L("settings.close")))},
                                        &m_navigator);
        groups << new SettingsGroup({L("tab.privacy"), std::nullopt, SettingsAnchor::aboutLinks},
                                    {new SettingsRow(L("tab.recording"),
                                                     new SettingsPushButton(L("settings.back"), true))},
                                    &m_navigator);
        return new SettingsPageScroll(SettingsSection::general, &m_navigator, groups, m_navigator.scheduler());
    }

    SettingsNavigator& m_navigator;
    SettingsState<QString> m_query;
    SettingsState<bool> m_launch{true};
    SettingsState<bool> m_other{false};
    SettingsState<TranslationSubTab> m_tab{TranslationSubTab::settings};
    SettingsSearchField* m_search = nullptr;
    SettingsSearchResults* m_results = nullptr;
    SettingsPageScroll* m_page = nullptr;
    QStackedWidget* m_content = nullptr;
};

// A sticker stand-in: a floating window at the sticker level.
class Sticker final : public QWidget {
public:
    Sticker()
    {
        floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::sticker,
                                          Platform::WindowStack::shared());
        setGeometry(120, 60, 360, 300);
    }
    Platform::FloatingWindow* floating;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 214, 92)); }
};

QRect workArea()
{
    static const QRegularExpression numbers(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const auto match = numbers.match(property({"-root", "_NET_WORKAREA"}));
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

// Our windows from bottom to top, as the window manager stacks them.
QList<quint32> stacking()
{
    QList<quint32> ids;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = id.globalMatch(property({"-root", "_NET_CLIENT_LIST_STACKING"})); it.hasNext();)
        ids.append(it.next().captured(0).toUInt(nullptr, 16));
    return ids;
}

// Clicks the middle of a widget with the real pointer until `done` holds: on a
// loaded machine the window manager may still be placing the window when the
// first click goes out.
bool clickUntil(QWidget* widget, const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        QApplication::processEvents();
        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        TestSupport::run("xdotool", {"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())});
        TestSupport::run("xdotool", {"click", "1"});
        if (waitUntil(done, 1500))
            return true;
    }
    return false;
}

// Notes when a widget has been handed a press: the drag area asks the window
// manager for the move only then.
class PressSeen final : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            seen = true;
        return false;
    }
};

// The X window the window manager manages for a top-level widget.
quint32 xid(QWidget* widget)
{
    return quint32(widget->winId());
}

class SettingsWindowScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<Platform::UserDefaults>(folder.filePath("defaults.json"));
    }

    std::unique_ptr<SettingsWindowShell> makeShell(SettingsNavigator& navigator, DemoRoot** root)
    {
        auto shell = std::make_unique<SettingsWindowShell>(nullptr, Platform::ScreenList::system(),
                                                           Platform::Pasteboard::general(),
                                                           Platform::WindowStack::shared(), *defaults);
        SettingsWindowShell* raw = shell.get();
        shell->show(std::nullopt, [&, raw] {
            *root = new DemoRoot(navigator, [raw] { raw->hide(); });
            return *root;
        });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(shell->window()));
        return shell;
    }

    QTemporaryDir folder;
    std::unique_ptr<Platform::UserDefaults> defaults;
};

}  // namespace

TEST_F(SettingsWindowScenario, OpensCentredAboveTheStickersOnEveryWorkspaceAndEscapeClosesIt)
{
    Sticker sticker;
    sticker.floating->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sticker));

    SettingsNavigator navigator{Platform::Scheduler::shared()};
    DemoRoot* root = nullptr;
    auto shell = makeShell(navigator, &root);
    SettingsWindowPanel* panel = shell->window();
    panel->setProperty("onUserClose", true);
    const quint32 window = xid(panel);

    ASSERT_TRUE(waitUntil([&] { return windowInfo(window).viewable; }));
    const QRect area = workArea();
    ASSERT_FALSE(area.isEmpty());
    // The whole window, the window manager's frame included, in the middle;
    // the frame as the panel itself reads it.
    ASSERT_TRUE(waitUntil([&] { return panel->floatingWindow()->frameExtents().has_value(); }));
    const QMargins extents = *panel->floatingWindow()->frameExtents();
    EXPECT_GT(extents.top(), 10) << "a title bar";
    ASSERT_TRUE(waitUntil([&] {
        const QRect g = windowInfo(window).geometry;
        const QRect whole = g.marginsAdded(extents);
        // An odd frame height puts the centre between two pixels.
        return g.size() == QSize(700, 580) && qAbs(whole.center().x() - area.center().x()) <= 2 &&
               qAbs(whole.center().y() - area.center().y()) <= 2;
    })) << "work area "
        << area.y() << "+" << area.height() << ", window " << windowInfo(window).geometry.x() << ","
        << windowInfo(window).geometry.y() << " " << windowInfo(window).geometry.width() << "x"
        << windowInfo(window).geometry.height() << " frame " << extents.left() << "," << extents.top() << ","
        << extents.right() << "," << extents.bottom();
    EXPECT_TRUE(property({"-id", hex(window), "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(property({"-id", hex(window), "_NET_WM_DESKTOP"}).contains("4294967295"));

    // A sticker brought forward goes under the settings window again.
    sticker.floating->raise();
    ASSERT_TRUE(waitUntil([&] {
        const QList<quint32> order = stacking();
        return order.indexOf(window) > order.indexOf(xid(&sticker)) && order.contains(xid(&sticker));
    }));
    screenshot("settings-window-above-sticker");

    // Escape with the window active orders it out through the close callback.
    TestSupport::run("xdotool", {"windowactivate", "--sync", QString::number(window)});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window; }));
    bool closed = false;
    panel->onCancel = [&] {
        closed = true;
        shell->hide();
    };
    TestSupport::run("xdotool", {"key", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return closed && !windowInfo(window).viewable; }));
}

TEST_F(SettingsWindowScenario, DraggingTheHeaderMovesItAndItReopensThereAfterARestart)
{
    QRect moved;
    {
        SettingsNavigator navigator{Platform::Scheduler::shared()};
        DemoRoot* root = nullptr;
        auto shell = makeShell(navigator, &root);
        const quint32 window = xid(shell->window());
        ASSERT_TRUE(waitUntil([&] { return windowInfo(window).viewable; }));
        const QRect before = windowInfo(window).geometry;
        auto* drag = shell->window()->findChild<QWidget*>("settingsDragArea");
        ASSERT_TRUE(drag);
        // Qt learns where the window manager placed the window only from its
        // events: the grip is measured once Qt agrees with the X server.
        ASSERT_TRUE(waitUntil([&] { return shell->window()->geometry().topLeft() == before.topLeft(); }));
        const QPoint grip = drag->mapToGlobal(QPoint(drag->width() - 30, drag->height() / 2));
        // The window manager takes the pointer for the move once Qt asks it to,
        // which on a loaded machine can be after the last step: the button stays
        // down, and the pointer keeps nudging at the end, until the window moved.
        // A press the window manager never took is tried again.
        const auto dragged = [&] {
            const QPoint delta = windowInfo(window).geometry.topLeft() - before.topLeft();
            return delta.x() <= -40 && delta.y() >= 30;
        };
        for (int attempt = 0; attempt < 3 && !dragged(); ++attempt) {
            TestSupport::run("xdotool", {"mousemove", "--sync", QString::number(grip.x()), QString::number(grip.y())});
            PressSeen press;
            drag->installEventFilter(&press);
            TestSupport::run("xdotool", {"mousedown", "1"});
            waitUntil([&] { return press.seen; }, 5000);
            drag->removeEventFilter(&press);
            for (int step = 1; step <= 8; ++step) {
                QApplication::processEvents();
                TestSupport::run("xdotool", {"mousemove", "--sync", QString::number(grip.x() - 10 * step),
                                             QString::number(grip.y() + 8 * step)});
            }
            int nudge = 0;
            waitUntil(
                [&] {
                    if (dragged())
                        return true;
                    TestSupport::run("xdotool", {"mousemove", QString::number(grip.x() - 80 + (nudge++ % 2)),
                                                 QString::number(grip.y() + 64)});
                    return false;
                },
                8000);
            TestSupport::run("xdotool", {"mouseup", "1"});
            waitUntil([] { return false; }, 200);  // lets Qt see the release before another press
        }
        ASSERT_TRUE(dragged()) << before.x() << "," << before.y() << " -> " << windowInfo(window).geometry.x() << ","
                               << windowInfo(window).geometry.y();
        moved = windowInfo(window).geometry;
        ASSERT_TRUE(waitUntil([&] { return shell->window()->geometry().topLeft() == moved.topLeft(); }));
        defaults->synchronize();
    }
    // A new process reads the defaults file again.
    defaults = std::make_unique<Platform::UserDefaults>(folder.filePath("defaults.json"));
    SettingsNavigator navigator{Platform::Scheduler::shared()};
    DemoRoot* root = nullptr;
    auto shell = makeShell(navigator, &root);
    const quint32 window = xid(shell->window());
    ASSERT_TRUE(waitUntil([&] { return windowInfo(window).geometry == moved; }))
        << windowInfo(window).geometry.x() << "," << windowInfo(window).geometry.y();
}

TEST_F(SettingsWindowScenario, ASearchResultScrollsToItsGroupAndFlashesIt)
{
    SettingsNavigator navigator{Platform::Scheduler::shared()};
    SettingsOpenTarget links;
    navigator.followDeepLinks(links);
    DemoRoot* root = nullptr;
    auto shell = makeShell(navigator, &root);
    navigator.contentAppeared();
    const quint32 window = xid(shell->window());
    TestSupport::run("xdotool", {"windowactivate", "--sync", QString::number(window)});
    ASSERT_TRUE(clickUntil(root->search(), [&] { return root->search()->isFocused(); }));
    TestSupport::run("xdotool", {"type", "--delay", "20", "login launch"});
    ASSERT_TRUE(waitUntil([&] { return root->results()->rows().size() == 1 && root->results()->isVisible(); }));
    QTest::qWait(300);  // until the compositor shows the list
    screenshot("settings-search-results");
    SettingsGroup* group = SettingsGroup::find(root->page(), SettingsAnchor::aboutLinks);
    ASSERT_TRUE(group);
    ASSERT_TRUE(clickUntil(root->results()->rows().first(), [&] { return group->card()->isLit(); }));
    EXPECT_TRUE(root->page()->isVisible());
    ASSERT_TRUE(waitUntil([&] {
        const int middle = group->mapTo(root->page()->viewport(), group->rect().center()).y();
        return root->page()->verticalScrollBar()->value() > 0 &&
               (qAbs(middle - root->page()->viewport()->height() / 2) <= 2 ||
                root->page()->verticalScrollBar()->value() == root->page()->verticalScrollBar()->maximum());
    })) << "scrolled to the group";
    EXPECT_FALSE(root->search()->isFocused());
    EXPECT_TRUE(root->search()->lineEdit()->text().isEmpty()) << "choosing a result empties the field";
    QTest::qWait(400);
    screenshot("settings-deep-link-flash");
    ASSERT_TRUE(waitUntil([&] { return !group->card()->isLit(); }, 4000));
}

// The share of a picture's pixels that are dark, on a grid of every fourth pixel.
double darkShare(const QImage& picture)
{
    int dark = 0, all = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4, ++all)
            dark += QColor(picture.pixel(x, y)).lightness() < 100 ? 1 : 0;
    return all ? double(dark) / all : 0;
}

TEST_F(SettingsWindowScenario, TheFrameworkShowsLightAndDarkInEnglishAndJapanese)
{
    struct Look {
        const char* name;
        bool dark;
        AppLanguage language;
    };
    std::map<std::string, QImage> shown;
    for (const Look look : {Look{.name = "light-en", .dark = false, .language = AppLanguage::en},
                            Look{.name = "dark-en", .dark = true, .language = AppLanguage::en},
                            Look{.name = "light-ja", .dark = false, .language = AppLanguage::ja},
                            Look{.name = "dark-ja", .dark = true, .language = AppLanguage::ja}}) {
        LocalizationManager::shared().apply(look.language);
        SettingsNavigator navigator{Platform::Scheduler::shared()};
        DemoRoot* root = nullptr;
        defaults = std::make_unique<Platform::UserDefaults>();
        auto shell = makeShell(navigator, &root);
        applySettingsTheme(shell->window(), {look.dark, AccentColor::blue});
        const quint32 window = xid(shell->window());
        const QString name = QStringLiteral("settings-framework-%1").arg(look.name);
        // Once the theme is drawn the window is mostly dark in a dark look and
        // mostly light in a light one (the text and controls are the rest).
        QString path;
        QImage picture;
        double dark = 0;
        EXPECT_TRUE(waitUntil(
            [&] {
                QApplication::processEvents();
                path = TestSupport::takeScreenshot(name);
                picture = QImage(path).copy(windowInfo(window).geometry);
                dark = darkShare(picture);
                return !picture.isNull() && (look.dark ? dark > 0.6 : dark < 0.2);
            },
            10000))
            << look.name << ": " << dark << " of the window is dark";
        std::printf("screenshot: %s\n", qPrintable(path));
        shown[look.name] = picture;
    }
    LocalizationManager::shared().apply(AppLanguage::en);
    // The Japanese texts replace the English ones in either look.
    EXPECT_NE(shown["light-en"], shown["light-ja"]);
    EXPECT_NE(shown["dark-en"], shown["dark-ja"]);
}

TEST_F(SettingsWindowScenario, TabStepsSectionsFromTheKeyboardButNotWhileTheSearchFieldEdits)
{
    SettingsNavigator navigator{Platform::Scheduler::shared()};
    DemoRoot* root = nullptr;
    auto shell = makeShell(navigator, &root);
    std::vector<bool> steps;
    SettingsTabKeyCycler cycler(shell->window(), [&](bool backward) { steps.push_back(backward); });
    // Another window of the program keeps its own Tab.
    QWidget other;
    other.setGeometry(20, 40, 160, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    const quint32 window = xid(shell->window());
    TestSupport::run("xdotool", {"windowactivate", "--sync", QString::number(window)});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window; }));
    TestSupport::run("xdotool", {"key", "Tab"});
    TestSupport::run("xdotool", {"key", "shift+Tab"});
    ASSERT_TRUE(waitUntil([&] { return steps.size() == 2; }));
    EXPECT_EQ(steps, (std::vector<bool>{false, true}));

    ASSERT_TRUE(clickUntil(root->search(), [&] { return root->search()->isFocused(); }));
    TestSupport::run("xdotool", {"key", "Tab"});
    QTest::qWait(200);
    EXPECT_EQ(steps.size(), 2u) << "Tab keeps its meaning in the search field";

    TestSupport::run("xdotool", {"windowactivate", "--sync", QString::number(xid(&other))});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == xid(&other); }));
    TestSupport::run("xdotool", {"key", "Tab"});
    QTest::qWait(200);
    EXPECT_EQ(steps.size(), 2u) << "another window's Tab is not the settings window's";
}
