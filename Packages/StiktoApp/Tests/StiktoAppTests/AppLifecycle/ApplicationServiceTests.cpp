// The queue of outside requests: nothing is delivered before launching has
// finished, nothing is lost, order is kept, one request is handled at a time,
// and every caller that waits for an answer gets one.
#include "AppLifecycle/RecordingRequestHandler.h"
#include "Platform/Concurrency/Scheduler.h"
#include "StiktoApp/AppLifecycle/ApplicationService.h"
#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace StiktoApp {
namespace {

using Request = ApplicationRequest;

class ApplicationServiceTest : public ::testing::Test {
protected:
    Platform::ManualScheduler scheduler;
    RecordingRequestHandler handler;
    std::unique_ptr<ApplicationService> service = std::make_unique<ApplicationService>(scheduler);
};

TEST_F(ApplicationServiceTest, RequestsBeforeLaunchWaitAndArriveInOrder)
{
    service->setHandler(&handler);
    service->submit(Request::open({QUrl("stikto://clipboard")}));
    service->submit(Request::activate());
    service->submit(Request::perform(ApplicationCommand::pinFile));
    scheduler.advance(10);
    EXPECT_TRUE(handler.received.isEmpty());
    EXPECT_EQ(service->pendingCount(), 3);

    service->launchDidFinish();
    scheduler.advance(0);
    scheduler.advance(0);
    scheduler.advance(0);
    EXPECT_EQ(handler.received, (QStringList{"open stikto://clipboard", "activate", "perform pinFile"}));
    EXPECT_EQ(service->pendingCount(), 0);

    // Once launched, a request arrives on the next turn.
    service->submit(Request::perform(ApplicationCommand::quit));
    EXPECT_EQ(handler.received.size(), 3);
    scheduler.advance(0);
    EXPECT_EQ(handler.received.last(), QStringLiteral("perform quit"));
}

TEST_F(ApplicationServiceTest, NoHandlerYetKeepsRequestsWaiting)
{
    service->launchDidFinish();
    service->submit(Request::activate());
    scheduler.advance(1);
    EXPECT_EQ(service->pendingCount(), 1);
    service->setHandler(&handler);
    scheduler.advance(0);
    EXPECT_EQ(handler.received, QStringList{"activate"});
}

TEST_F(ApplicationServiceTest, ARequestArrivingWhileOneIsHandledWaitsForIt)
{
    service->setHandler(&handler);
    service->launchDidFinish();
    // The first request runs a modal dialog: its nested event loop turns while
    // the next request comes in.
    handler.during = [&] {
        handler.during = nullptr;
        service->submit(Request::perform(ApplicationCommand::toggleAll));
        scheduler.advance(0);
        handler.received << QStringLiteral("dialog closed");
    };
    service->submit(Request::perform(ApplicationCommand::pinFile));
    scheduler.advance(0);
    scheduler.advance(0);
    EXPECT_EQ(handler.received, (QStringList{"perform pinFile", "dialog closed", "perform toggleAll"}));
}

TEST_F(ApplicationServiceTest, PinCallersGetTheHandlersAnswer)
{
    service->setHandler(&handler);
    QStringList answers;
    auto answer = [&](const std::optional<RequestFailure>& failure) {
        answers << (failure ? failure->text : QStringLiteral("pinned"));
    };
    service->submit(Request::pin({QStringLiteral("hello")}), answer);
    service->launchDidFinish();
    scheduler.advance(0);
    handler.pinAnswer = RequestFailure{RequestFailure::Kind::nothingToPin, QStringLiteral("Nothing to pin")};
    service->submit(Request::pin({QString()}), answer);
    scheduler.advance(0);
    EXPECT_EQ(answers, (QStringList{"pinned", "Nothing to pin"}));
}

TEST_F(ApplicationServiceTest, CallersStillWaitingWhenTheServiceGoesAwayGetAFailure)
{
    std::optional<RequestFailure> failure;
    bool answered = false;
    service->submit(Request::pin({QStringLiteral("x")}), [&](const std::optional<RequestFailure>& f) {
        answered = true;
        failure = f;
    });
    service.reset();
    EXPECT_TRUE(answered);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, RequestFailure::Kind::notHandled);
    scheduler.advance(1);
}

TEST_F(ApplicationServiceTest, AHandlerThatEndsTheServiceStopsDelivery)
{
    service->setHandler(&handler);
    service->launchDidFinish();
    handler.during = [&] { service.reset(); };
    bool secondAnswered = false;
    service->submit(Request::perform(ApplicationCommand::quit));
    service->submit(Request::pin({QStringLiteral("x")}), [&](const auto&) { secondAnswered = true; });
    scheduler.advance(0);
    scheduler.advance(0);
    EXPECT_EQ(handler.received, QStringList{"perform quit"});
    EXPECT_TRUE(secondAnswered);
}

}  // namespace
}  // namespace StiktoApp
