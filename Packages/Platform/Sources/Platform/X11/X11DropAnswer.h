#pragma once
// A drop onto another program is turned down or taken by that program after
// the drag has ended: Qt's drag reports the action the target offered while
// the pointer hovered, and the target's last word comes later in the
// XdndFinished message it sends back (bit 0 of its flags: taken). This waits
// for that message after a drag and hands on its answer, or the given
// fallback when none comes in time (a drop inside this process, or a target
// too old to say). Main thread only.
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace Platform {

class X11DropAnswer final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Answers once, with `done(taken)`, and deletes itself; gone with `context`.
    static void await(QObject* context, int timeoutMs, bool fallback, std::function<void(bool taken)> done);
    // A new drag is starting: the next XdndFinished will be its target's, so
    // a drop still waiting for its answer gets its fallback now. A new wait
    // does the same.
    static void settleWaiting();

    // `finishedAtom`: the XdndFinished atom of the connection whose events arrive.
    X11DropAnswer(uint32_t finishedAtom, int timeoutMs, bool fallback, std::function<void(bool)> done,
                  QObject* parent = nullptr);
    ~X11DropAnswer() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void answer(bool taken);

    uint32_t m_finished;
    bool m_fallback;
    std::function<void(bool)> m_done;
    QTimer m_timeout;
};

}  // namespace Platform
