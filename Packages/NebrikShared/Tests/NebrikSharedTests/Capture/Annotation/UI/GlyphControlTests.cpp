// The adjustable glyph button on the offscreen platform: drags counted y-down
// with up and right positive, clicks counted by time and distance, the wheel,
// the keys, the tooltip text and the hover delay with its keyboard taking.
#include "NebrikShared/Capture/Annotation/UI/GlyphControl.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A parent that records the keys its child passes on.
class KeyRecorder final : public QWidget {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QTest presses the modifier keys too.
        if (event->key() != Qt::Key_Shift)
            keys.append(event->text());
    }
};

struct Fixture {
    Platform::ManualScheduler scheduler;
    KeyRecorder window;
    GlyphControl* control = nullptr;
    QStringList calls;
    QStringList tooltips;
    std::optional<QString> value;
    std::optional<QString> hoverValue;
    quint64 time = 1000;

    explicit Fixture(bool vector = false, bool adjustable = true)
    {
        auto* layout = new QVBoxLayout(&window);
        control = new GlyphControl(scheduler, &window);
        layout->addWidget(control);
        AdjustableGlyphButton button;
        button.symbol = QStringLiteral("checkmark");
        button.caption = QStringLiteral("Outline");
        button.value = [this] { return value; };
        button.hoverValue = [this] { return hoverValue; };
        button.onToggle = [this] { calls.append("toggle"); };
        button.onReset = [this] { calls.append("reset"); };
        button.onAdjust = [this](double step) { calls.append(QString::number(step)); };
        if (vector)
            button.onAdjustVector = [this](QSizeF v) {
                calls.append(QStringLiteral("vector(%1,%2)").arg(v.width()).arg(v.height()));
            };
        button.adjustable = adjustable;
        control->apply(button);
        control->onShowTooltip = [this](const QString& text, std::optional<QRect>) { tooltips.append(text); };
        control->onHideTooltip = [this] { tooltips.append("hide"); };
        control->setFixedSize(GlyphControl::naturalSide, GlyphControl::naturalSide);
    }
    QPointF center() const { return {17, 17}; }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, control->mapToGlobal(at), button, buttons, modifiers);
        event.setTimestamp(time);
        QApplication::sendEvent(control, &event);
    }
    // A drag through relative moves from the centre.
    void drag(const QList<QPointF>& moves, Qt::KeyboardModifiers modifiers = {})
    {
        QPointF at = center();
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        for (const QPointF& move : moves) {
            at += move;
            mouse(QEvent::MouseMove, at, Qt::LeftButton, modifiers);
        }
        mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void click(quint64 later = 400)
    {
        time += later;
        mouse(QEvent::MouseButtonPress, center(), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, center(), Qt::NoButton);
    }
    void wheel(QPoint pixels, QPoint angle, Qt::KeyboardModifiers modifiers = {})
    {
        QWheelEvent event(center(), control->mapToGlobal(center()), pixels, angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &event);
    }
    void enter()
    {
        QEnterEvent event(center(), center(), control->mapToGlobal(center()));
        QApplication::sendEvent(control, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(control, &event);
    }
};

}  // namespace

TEST(GlyphControl, DragsCountRightAndUpPositive)
{
    struct Case {
        const char* name;
        QList<QPointF> moves;
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
    };
    const QList<Case> cases = {
        {"7 right steps once, keeping 3", {{7, 0}}, {}, {"1"}},
        {"then 11 back steps down twice", {{7, 0}, {-11, 0}}, {}, {"1", "-1", "-1"}},
        {"up counts positive", {{0, -8}}, {}, {"1", "1"}},
        {"down counts negative", {{0, 4}}, {}, {"-1"}},
        {"diagonally up-left adjusts nothing", {{-6, -6}, {-6, -6}}, {}, {}},
        {"diagonally up-right adds both", {{2, -2}}, {}, {"1"}},
        {"shift steps by ten", {{8, 0}}, Qt::ShiftModifier, {"10", "10"}},
        {"3 points of travel is a click", {{1, 0}, {0, 2}}, {}, {"toggle"}},
        {"moves that cancel out are no click", {{2, 0}, {-2, 0}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.drag(c.moves, c.modifiers);
        EXPECT_EQ(f.calls, c.calls);
        // Every release shows the value tooltip.
        EXPECT_FALSE(f.tooltips.isEmpty());
    }
}

TEST(GlyphControl, VectorDragReportsTheOffsetFromTheCentreYUp)
{
    Fixture f(true);
    f.drag({{2, 0}, {3, -4}});
    // 2 points is no drag yet; then (22, 13) in y-down is (5, 4) from the centre, y up.
    EXPECT_EQ(f.calls, QStringList{"vector(5,4)"});
}

TEST(GlyphControl, ClicksAreCountedByTimeAndDistance)
{
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    Fixture f;
    f.click();
    EXPECT_EQ(f.calls, QStringList{"toggle"});
    // A double click first toggles, then resets; a third quick click resets again.
    f.click(interval / 4);
    f.click(interval / 4);
    EXPECT_EQ(f.calls, (QStringList{"toggle", "reset", "reset"}));
    f.click(interval + 50);
    EXPECT_EQ(f.calls.last(), "toggle");
    // Qt's own double-click event stands for the second press.
    f.calls.clear();
    f.time += interval + 50;
    f.mouse(QEvent::MouseButtonPress, f.center(), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.center(), Qt::NoButton);
    f.time += 50;
    f.mouse(QEvent::MouseButtonDblClick, f.center(), Qt::LeftButton);
    f.mouse(QEvent::MouseButtonRelease, f.center(), Qt::NoButton);
    EXPECT_EQ(f.calls, (QStringList{"toggle", "reset"}));
    // A press that became a drag is no click: a quick click at the place the
    // drag started is a first click.
    f.calls.clear();
    f.time += interval + 50;
    f.drag({{-4, -4}, {-4, -4}, {-4, -4}, {4, 0}, {4, 0}, {4, 12}});
    f.calls.clear();
    f.click(interval / 4);
    EXPECT_EQ(f.calls, QStringList{"toggle"});
}

TEST(GlyphControl, WheelStepsCarryTheirRemainder)
{
    Fixture f;
    f.wheel({}, {0, 120});
    EXPECT_EQ(f.calls, QStringList{"1"});
    f.wheel({}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(f.calls.last(), "-10");
    f.calls.clear();
    // A trackpad's 20 pixels give three steps and keep 2.
    f.wheel({0, 20}, {0, 20});
    EXPECT_EQ(f.calls, (QStringList{"1", "1", "1"}));
    f.wheel({0, 4}, {0, 4});
    EXPECT_EQ(f.calls.size(), 4);
    // A horizontal scroll counts when there is no vertical one.
    f.wheel({}, {-120, 0});
    EXPECT_EQ(f.calls.last(), "-1");
    EXPECT_EQ(f.tooltips.last(), "Outline");
}

TEST(GlyphControl, KeysAdjustResetOrPassOn)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QString call;  // "" when passed on
    };
    const QList<Case> cases = {
        {Qt::Key_Right, {}, {}, "1"},
        {Qt::Key_Up, {}, {}, "1"},
        {Qt::Key_Left, {}, {}, "-1"},
        {Qt::Key_Down, {}, {}, "-1"},
        {Qt::Key_Equal, {}, "=", "1"},
        {Qt::Key_Plus, Qt::ShiftModifier, "+", "10"},
        {Qt::Key_Minus, {}, "-", "-1"},
        {Qt::Key_Underscore, Qt::ShiftModifier, "_", "-10"},
        {Qt::Key_Right, Qt::ShiftModifier, {}, "10"},
        {Qt::Key_0, {}, "0", "reset"},
        {Qt::Key_A, {}, "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Fixture f;
        f.value = QStringLiteral("6 px");
        QTest::keyClick(f.control, Qt::Key(c.key), c.modifiers);
        if (c.call.isEmpty()) {
            EXPECT_TRUE(f.calls.isEmpty());
            EXPECT_TRUE(f.tooltips.isEmpty());
            EXPECT_EQ(f.window.keys, QStringList{c.text});
        } else {
            EXPECT_EQ(f.calls, QStringList{c.call});
            EXPECT_EQ(f.tooltips, QStringList{QStringLiteral("Outline: 6 px")});
            EXPECT_TRUE(f.window.keys.isEmpty());
        }
    }
}

TEST(GlyphControl, TooltipText)
{
    Fixture f;
    EXPECT_EQ(f.control->interaction().tooltipText(true), "Outline");
    f.hoverValue = QStringLiteral("4");
    EXPECT_EQ(f.control->interaction().tooltipText(false), "Outline");
    EXPECT_EQ(f.control->interaction().tooltipText(true), QStringLiteral("Outline: 4"));
    f.value = QStringLiteral("8");
    EXPECT_EQ(f.control->interaction().tooltipText(false), QStringLiteral("Outline: 8"));
}

TEST(GlyphControl, TheValueTooltipUsesTheInterfaceLanguagesColon)
{
    using NebrikShared::AppLanguage;
    using NebrikShared::LocalizationManager;
    struct Case {
        AppLanguage language;
        const char* text;
    };
    // Full-width only where the language writes it; French sets it apart.
    for (const Case& c : {Case{AppLanguage::en, "Outline: 40"}, Case{AppLanguage::de, "Outline: 40"},
                          Case{AppLanguage::fr, "Outline\u202f: 40"}, Case{AppLanguage::ko, "Outline: 40"},
                          Case{AppLanguage::ja, "Outline\uff1a40"}, Case{AppLanguage::zh, "Outline\uff1a40"},
                          Case{AppLanguage::zhHant, "Outline\uff1a40"}}) {
        LocalizationManager::shared().apply(c.language);
        Fixture f;
        f.value = QStringLiteral("40");
        EXPECT_EQ(f.control->interaction().tooltipText(false), QString::fromUtf8(c.text)) << c.text;
    }
    LocalizationManager::shared().apply(AppLanguage::en);
}

TEST(GlyphControl, HoverDelayArmsTheValueTooltipAndTheResizeCursor)
{
    for (bool adjustable : {true, false}) {
        SCOPED_TRACE(adjustable);
        Fixture f(false, adjustable);
        f.hoverValue = QStringLiteral("4");
        f.enter();
        EXPECT_EQ(f.tooltips, QStringList{"Outline"});
        EXPECT_TRUE(f.control->interaction().hovering());
        f.scheduler.advance(0.9);
        EXPECT_EQ(f.control->cursor().shape(), Qt::ArrowCursor);
        f.scheduler.advance(0.1);
        EXPECT_EQ(f.control->interaction().hoverDelayElapsed(), adjustable);
        EXPECT_EQ(f.control->cursor().shape(), adjustable ? Qt::SizeHorCursor : Qt::ArrowCursor);
        if (adjustable) {
            EXPECT_EQ(f.tooltips.last(), QStringLiteral("Outline: 4"));
        }
        f.leave();
        EXPECT_EQ(f.tooltips.last(), "hide");
        EXPECT_EQ(f.control->cursor().shape(), Qt::ArrowCursor);
        EXPECT_FALSE(f.control->interaction().hoverDelayElapsed());
    }
    // Leaving before the second is up never arms it.
    Fixture f;
    f.enter();
    f.scheduler.advance(0.5);
    f.leave();
    f.scheduler.advance(2);
    EXPECT_FALSE(f.control->interaction().hoverDelayElapsed());
    EXPECT_EQ(f.control->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(f.scheduler.pendingCount(), 0);
}

TEST(GlyphControl, TakesTheKeyboardOnHoverOnlyFromNonTextWidgetsOfAnActiveWindow)
{
    Fixture f;
    auto* other = new QPushButton(QStringLiteral("other"), &f.window);
    auto* text = new QLineEdit(&f.window);
    f.window.layout()->addWidget(other);
    f.window.layout()->addWidget(text);
    f.window.show();
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));

    other->setFocus();
    f.enter();
    EXPECT_TRUE(f.control->hasFocus());
    QTest::keyClick(f.control, Qt::Key_Up);
    EXPECT_EQ(f.calls, QStringList{"1"});
    f.leave();
    EXPECT_TRUE(other->hasFocus());

    // A field taking text keeps the keyboard.
    text->setFocus();
    f.enter();
    EXPECT_TRUE(text->hasFocus());
    f.leave();
    EXPECT_TRUE(text->hasFocus());

    // A window that does not accept focus gets no keys.
    other->setFocus();
    f.window.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    f.enter();
    EXPECT_FALSE(f.control->hasFocus());
    f.leave();
}
