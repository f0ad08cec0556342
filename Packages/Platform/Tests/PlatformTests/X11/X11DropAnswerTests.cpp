// The answer of a drop onto another program: taken or turned down as the
// target's XdndFinished says, whatever Qt's drag reported; the fallback when
// no answer comes; and other messages let through untouched.
#include "Platform/X11/X11DropAnswer.h"
#include "TestSupport/TestSupport.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

using Platform::X11DropAnswer;

namespace {

constexpr uint32_t finishedAtom = 777;

xcb_client_message_event_t message(uint32_t type, uint32_t flags)
{
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.type = type;
    m.data.data32[0] = 0x2a00001;  // the target's window
    m.data.data32[1] = flags;
    return m;
}

TEST(X11DropAnswer, TheTargetsFinishedMessageDecides)
{
    struct Case {
        const char* name;
        uint32_t flags;
        bool taken;
    };
    const Case cases[] = {{"taken", 1, true}, {"turned down", 0, false}, {"taken, other bits set", 3, true}};
    for (const Case& c : cases) {
        std::optional<bool> answer;
        // The fallback says the opposite, so that only the message can give the right answer.
        auto* watch = new X11DropAnswer(finishedAtom, 60000, !c.taken, [&](bool taken) { answer = taken; });
        xcb_client_message_event_t status = message(finishedAtom + 1, 1);
        EXPECT_FALSE(watch->nativeEventFilter("xcb_generic_event_t", &status, nullptr));
        EXPECT_FALSE(answer) << c.name << ": another message answered";
        xcb_client_message_event_t finished = message(finishedAtom, c.flags);
        EXPECT_FALSE(watch->nativeEventFilter("xcb_generic_event_t", &finished, nullptr)) << "Qt needs it too";
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(*answer, c.taken) << c.name;
        // A second message after the answer changes nothing; the watch goes on the next turn.
        xcb_client_message_event_t again = message(finishedAtom, c.taken ? 0 : 1);
        watch->nativeEventFilter("xcb_generic_event_t", &again, nullptr);
        EXPECT_EQ(*answer, c.taken) << c.name;
        delete watch;
    }
}

TEST(X11DropAnswer, WithoutAnAnswerTheFallbackComesAfterTheWait)
{
    for (const bool fallback : {true, false}) {
        std::optional<bool> answer;
        QObject context;
        new X11DropAnswer(
            finishedAtom, 50, fallback, [&](bool taken) { answer = taken; }, &context);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return answer.has_value(); }, 10000));
        EXPECT_EQ(*answer, fallback);
    }
}

// A second drag's target would otherwise answer for the first drop.
TEST(X11DropAnswer, ANewDragSettlesTheDropStillWaitingWithItsFallback)
{
    for (const bool fallback : {true, false}) {
        QObject context;
        std::optional<bool> first;
        auto* waiting = new X11DropAnswer(
            finishedAtom, 60000, fallback, [&](bool taken) { first = taken; }, &context);
        X11DropAnswer::settleWaiting();
        ASSERT_TRUE(first) << "a drag began while a drop waited";
        EXPECT_EQ(*first, fallback);
        // The new drag's target answers the new drop only.
        xcb_client_message_event_t finished = message(finishedAtom, fallback ? 0 : 1);
        waiting->nativeEventFilter("xcb_generic_event_t", &finished, nullptr);
        EXPECT_EQ(*first, fallback);

        // A drop that waits while another begins to wait is settled the same way.
        std::optional<bool> second;
        std::optional<bool> third;
        new X11DropAnswer(
            finishedAtom, 60000, fallback, [&](bool taken) { second = taken; }, &context);
        auto* last = new X11DropAnswer(
            finishedAtom, 60000, !fallback, [&](bool taken) { third = taken; }, &context);
        ASSERT_TRUE(second);
        EXPECT_EQ(*second, fallback);
        EXPECT_FALSE(third);
        last->nativeEventFilter("xcb_generic_event_t", &finished, nullptr);
        ASSERT_TRUE(third);
        EXPECT_EQ(*third, !fallback);
    }
    // With nothing waiting, a drag's start does nothing.
    X11DropAnswer::settleWaiting();
}

TEST(X11DropAnswer, GoneWithItsContextItNeverAnswers)
{
    bool answered = false;
    {
        QObject context;
        new X11DropAnswer(
            finishedAtom, 50, true, [&](bool) { answered = true; }, &context);
    }
    QObject later;
    std::optional<bool> other;
    new X11DropAnswer(
        finishedAtom, 100, false, [&](bool taken) { other = taken; }, &later);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return other.has_value(); }, 10000));
    EXPECT_FALSE(answered);
}

}  // namespace
