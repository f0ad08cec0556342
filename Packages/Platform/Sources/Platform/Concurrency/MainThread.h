#pragma once
// Handing work back to the main (GUI) thread from background threads.
#include <QObject>
#include <QPointer>
#include <functional>

namespace Platform::MainThread {

bool isCurrent();
// Queues work to run on the main thread's event loop, even when called from it.
void post(std::function<void()> work);
// Like post, but the work is dropped when `context` is destroyed before it runs.
void post(QObject* context, std::function<void()> work);

}  // namespace Platform::MainThread
