#include "StiktoApp/AppLifecycle/UI/NoticeWindows.h"

#include "StiktoApp/AppLifecycle/NoticePlaces.h"

#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <algorithm>

namespace StiktoApp::NoticeWindows {

namespace {

// A frame the window manager has not drawn yet: its usual borders and title bar.
constexpr int frameSides = 4;
constexpr int titleBar = 28;

struct Listed {
    QPointer<QWidget> window;
    bool isNotice = false;
};

QList<Listed>& listed()
{
    static QList<Listed> windows;
    windows.removeIf([](const Listed& one) { return !one.window; });
    return windows;
}

void list(QWidget& window, bool isNotice)
{
    QList<Listed>& windows = listed();
    const auto held =
        std::find_if(windows.begin(), windows.end(), [&](const Listed& one) { return one.window == &window; });
    if (held != windows.end())
        windows.erase(held);
    windows.append({&window, isNotice});
}

QSize frameSize(const QWidget& window)
{
    const QSize drawn = window.frameGeometry().size();
    const QSize guessed = window.size() + QSize(2 * frameSides, titleBar + frameSides);
    return drawn.expandedTo(guessed);
}

}  // namespace

void place(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    list(window, true);
    QList<QWidget*> notices;
    QList<QSize> sizes;
    QList<QRect> others;
    for (const Listed& one : listed()) {
        if (one.window != &window && !one.window->isVisible())
            continue;
        if (one.isNotice) {
            notices.append(one.window);
            sizes.append(frameSize(*one.window));
        } else {
            others.append(QRect(one.window->frameGeometry().topLeft(), frameSize(*one.window)));
        }
    }
    const QList<QPoint> places = NoticePlaces::arrange(screen->availableGeometry(), sizes, others);
    for (qsizetype i = 0; i < notices.size(); ++i)
        if (notices[i]->frameGeometry().topLeft() != places[i])
            notices[i]->move(places[i]);
}

void keepClear(QWidget& window)
{
    list(window, false);
}

}  // namespace StiktoApp::NoticeWindows
