// The process-wide pinch router: one handler per owner, the first taker ends a
// step, owners that are gone are skipped, and it listens only while needed.
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"

#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace NebrikShared;

TEST(PinnedStickerMagnifyEventRouter, OffersEachStepUntilOneOwnerTakesIt)
{
    PinnedStickerMagnifyEventRouter router;
    QObject first;
    QObject declining;
    QList<QString> calls;
    router.registerOwner(&declining, [&](double, QPointF) {
        calls << QStringLiteral("declining");
        return false;
    });
    router.registerOwner(&first, [&](double, QPointF) {
        calls << QStringLiteral("old");
        return true;
    });
    // Registering again replaces the handler.
    router.registerOwner(&first, [&](double m, QPointF) {
        calls << QStringLiteral("first %1").arg(m);
        return true;
    });
    EXPECT_TRUE(router.isListening());
    EXPECT_TRUE(router.dispatch(0.25, {}));
    EXPECT_TRUE(calls.contains(QStringLiteral("first 0.25")));
    EXPECT_FALSE(calls.contains(QStringLiteral("old")));

    // Nothing for a step of 0.
    calls.clear();
    EXPECT_FALSE(router.dispatch(0, {}));
    EXPECT_TRUE(calls.isEmpty());

    // An owner destroyed without unregistering is never called again.
    auto gone = std::make_unique<QObject>();
    bool goneCalled = false;
    router.registerOwner(gone.get(), [&](double, QPointF) { return goneCalled = true; });
    gone.reset();
    router.unregisterOwner(&first);
    EXPECT_FALSE(router.dispatch(0.1, {}));
    EXPECT_FALSE(goneCalled);

    // The last unregistration stops listening; a new registration starts again.
    router.unregisterOwner(&declining);
    EXPECT_FALSE(router.isListening());
    router.registerOwner(&first, [](double, QPointF) { return true; });
    EXPECT_TRUE(router.isListening());
    router.unregisterOwner(&first);
}

TEST(PinnedStickerMagnifyEventRouter, APinchGestureOfAWindowIsTakenOnce)
{
    PinnedStickerMagnifyEventRouter router;
    QObject owner;
    QList<double> steps;
    router.registerOwner(&owner, [&](double m, QPointF) {
        steps << m;
        return true;
    });
    QWindow window;
    QNativeGestureEvent zoom(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, {}, {}, {}, 0.3, {});
    QCoreApplication::sendEvent(&window, &zoom);
    QNativeGestureEvent rotate(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, {}, {}, {}, 0.3,
                               {});
    QCoreApplication::sendEvent(&window, &rotate);
    EXPECT_EQ(steps, QList<double>{0.3});
    router.unregisterOwner(&owner);
}
