#pragma once
// Which toast is on screen when several are asked for close together. A plain
// toast (copied, saved, a folder's name) gives way at once to the next one. A
// held toast (an error, a recording cut short, a start refused) stays for its
// whole time: whatever comes meanwhile waits behind it and is shown when its
// time is over, held ones in the order asked, and of the plain ones only the
// latest, since an older plain one is stale by then. Pure; main thread.
#include <QList>
#include <QString>
#include <optional>

namespace NebrikShared::ScreenshotToastQueue {

enum class Weight { plain, held };

struct Toast {
    QString text;
    double duration = 0;
    Weight weight = Weight::plain;

    bool operator==(const Toast&) const = default;
};

class Queue {
public:
    // A toast is asked for: the one to show now (replacing what is on screen),
    // or none when it waits behind a held toast.
    std::optional<Toast> ask(Toast toast);
    // The toast on screen has had its time: the next to show, if any waits.
    std::optional<Toast> timeUp();

    // The toast on screen, as far as the queue knows.
    const std::optional<Toast>& showing() const { return m_showing; }
    const QList<Toast>& waiting() const { return m_waiting; }

private:
    std::optional<Toast> m_showing;
    QList<Toast> m_waiting;
};

}  // namespace NebrikShared::ScreenshotToastQueue
