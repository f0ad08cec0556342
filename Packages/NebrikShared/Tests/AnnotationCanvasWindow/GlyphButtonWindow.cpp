// The glyph-button mode of the canvas's test program:
//
//   stikto-annotation-canvas --glyph-button [--vector]
//
// shows one adjustable glyph button (the text outline's, with a width from 0
// to 20 starting at 6) in a small window whose class and title are
// "stikto-annotation-canvas". With --vector a drag reports the pointer's
// offset from the button's centre instead of steps.
// Standard output, one line each: "ready" once shown; "toggle", "adjust STEP",
// "reset", "vector DX DY" for each callback; "tooltip TEXT" for each tooltip
// shown and "tooltip hidden" when hidden. The button takes the keyboard while
// hovered (the window is active and accepts focus).
#include "NebrikShared/Capture/Annotation/UI/GlyphControl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>

using namespace NebrikShared;

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int fail(const QString& message, int status)
{
    std::fputs(qPrintable(message + u'\n'), stderr);
    return status;
}

}  // namespace

int runGlyphButtonWindow(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("stikto-annotation-canvas"));
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const bool vector = arguments.contains(QStringLiteral("--vector"));
    for (const QString& argument : arguments)
        if (argument != QLatin1String("--glyph-button") && argument != QLatin1String("--vector"))
            return fail(QStringLiteral("usage: stikto-annotation-canvas --glyph-button [--vector]"), 2);

    QWidget window;
    window.setWindowTitle(QStringLiteral("stikto-annotation-canvas"));
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(40, 30, 40, 30);
    auto* control = new GlyphControl(Platform::Scheduler::shared(), &window);
    control->setFixedSize(GlyphControl::naturalSide, GlyphControl::naturalSide);
    layout->addWidget(control);

    bool active = false;
    double width = 6;
    std::function<void()> refresh;
    refresh = [&] {
        AdjustableGlyphButton button;
        button.symbol = QStringLiteral("textformat.size");
        button.isActive = active;
        button.caption = QStringLiteral("Text outline");
        button.value = [&]() -> std::optional<QString> {
            if (!active)
                return std::nullopt;
            return QString::number(width);
        };
        button.hoverValue = [&]() -> std::optional<QString> { return QString::number(width); };
        button.onToggle = [&] {
            say(QStringLiteral("toggle"));
            active = !active;
            refresh();
        };
        button.onAdjust = [&](double step) {
            say(QStringLiteral("adjust %1").arg(step));
            width = std::clamp(width + step, 0.0, 20.0);
            refresh();
        };
        button.onReset = [&] {
            say(QStringLiteral("reset"));
            width = 6;
            refresh();
        };
        if (vector)
            button.onAdjustVector = [&](QSizeF offset) {
                say(QStringLiteral("vector %1 %2").arg(offset.width()).arg(offset.height()));
            };
        control->apply(button);
    };
    refresh();
    control->onShowTooltip = [](const QString& text, std::optional<QRect>) { say(QStringLiteral("tooltip ") + text); };
    control->onHideTooltip = [] { say(QStringLiteral("tooltip hidden")); };

    window.show();
    QTimer::singleShot(0, &window, [] { say(QStringLiteral("ready")); });
    return app.exec();
}
