// Another program for the capture scenarios to capture, pick or click through.
//
//   stikto-capture-fixture [--geometry WxH+X+Y] KIND
//     image FILE             the picture at 1:1 in a managed window
//     argb                   a 32-bit window: an opaque body inside a 20 px
//                            transparent margin
//     menu --after S --for S a window that opens a pop-up menu S seconds after
//                            it shows and closes it S seconds later
//     clicks                 a window that reports each click
//     grab --for S           a window that holds the keyboard grabbed for S
//                            seconds once it is drawn
//     frames                 a running frame number and a moving bar at 60 Hz
//     pattern                a fine grid with a coloured mark in every cell
//                            (PatternFixture.h), for the magnifier
//     clapper                a white flash and a 1 kHz burst, together, once a second
//     a11y                   a window whose elements are on the accessibility bus:
//                            buttons in nested group boxes, a line edit and a
//                            password field
//
// Standard output, one line each:
//   ready 0x<id>             the window is shown and drawn (its X window)
//   menu open 0x<id>         the menu is on screen (its X window)
//   menu closed
//   click X Y                a press of any button, in root pixels
//   grab taken / grab released
//   widget NAME X Y W H      (a11y) each element's box in root pixels, after ready
//   clock MS                 (frames) when frame 0 was due, in milliseconds of
//                            the monotonic clock (CLOCK_MONOTONIC), after ready
// Ends on SIGTERM or when its window is closed. Wrong arguments: status 2.
#include "PatternFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include "RecordingFixtures.h"
#include "ScrollFixture.h"
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QString hexId(const QWidget& widget)
{
    return QStringLiteral("0x") + QString::number(widget.winId(), 16);
}

int usage()
{
    std::fputs("usage: stikto-capture-fixture [--geometry WxH+X+Y] image FILE | argb | menu --after S --for S | "
               "clicks | grab --for S | frames | pattern | clapper | a11y | scroll FILE [--header N] [--footer N] | "
               "keys\n",
               stderr);
    return 2;
}

class FixtureWindow final : public QWidget {
public:
    std::function<void(QPainter&)> paint;
    std::function<void()> drawn;
    bool clicks = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (paint)
            paint(painter);
        if (drawn)
            // After this paint reaches the server.
            QTimer::singleShot(0, this, [this] {
                if (auto callback = std::exchange(drawn, nullptr))
                    callback();
            });
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!clicks)
            return;
        const QPoint at = event->globalPosition().toPoint() * devicePixelRatio();
        say(QStringLiteral("click %1 %2").arg(at.x()).arg(at.y()));
    }
};

// The a11y kind's elements: nested group boxes of buttons, a field and a password field.
QList<QWidget*> buildAccessible(QWidget& window)
{
    auto* outer = new QGroupBox(QStringLiteral("Outer box"));
    auto* inner = new QGroupBox(QStringLiteral("Inner box"));
    auto* alpha = new QPushButton(QStringLiteral("Alpha"));
    auto* beta = new QPushButton(QStringLiteral("Beta"));
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(24, 30, 24, 24);
    innerLayout->addWidget(alpha);
    innerLayout->addWidget(beta);
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(30, 36, 30, 30);
    outerLayout->addWidget(inner);
    auto* field = new QLineEdit(QStringLiteral("hello field"));
    auto* password = new QLineEdit(QStringLiteral("secret"));
    password->setEchoMode(QLineEdit::Password);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(outer);
    layout->addWidget(field);
    layout->addWidget(password);
    layout->addStretch();
    outer->setObjectName(QStringLiteral("outer"));
    inner->setObjectName(QStringLiteral("inner"));
    alpha->setObjectName(QStringLiteral("alpha"));
    beta->setObjectName(QStringLiteral("beta"));
    field->setObjectName(QStringLiteral("field"));
    password->setObjectName(QStringLiteral("password"));
    return {outer, inner, alpha, beta, field, password};
}

}  // namespace

int main(int argc, char** argv)
{
    // Registered on the accessibility bus whatever the session's setting.
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "a11y") == 0 || qstrcmp(argv[i], "scroll") == 0)
            qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    std::signal(SIGTERM, [](int) { std::_Exit(0); });
    QStringList args = app.arguments().mid(1);
    std::optional<QRect> geometry;
    if (args.size() >= 2 && args.first() == QLatin1String("--geometry")) {
        static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)$"));
        const QRegularExpressionMatch match = form.match(args.at(1));
        if (!match.hasMatch())
            return usage();
        geometry = QRect(match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
                         match.captured(2).toInt());
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();
    const QString kind = args.takeFirst();

    FixtureWindow window;
    window.setWindowTitle(QStringLiteral("capture fixture: ") + kind);
    QSize size(320, 240);
    QMenu menu;
    std::function<void()> afterReady;
    if (kind == QLatin1String("image")) {
        if (args.size() != 1)
            return usage();
        const QImage image(args.first());
        if (image.isNull()) {
            std::fprintf(stderr, "stikto-capture-fixture: cannot read %s\n", qPrintable(args.first()));
            return 1;
        }
        size = image.size() / window.devicePixelRatio();
        window.paint = [image](QPainter& painter) { painter.drawImage(QPoint(0, 0), image); };
    } else if (kind == QLatin1String("argb")) {
        if (!args.isEmpty())
            return usage();
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.paint = [&window](QPainter& painter) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(window.rect(), Qt::transparent);
            painter.fillRect(window.rect().adjusted(20, 20, -20, -20), QColor(30, 140, 90));
        };
    } else if (kind == QLatin1String("menu")) {
        bool afterOk = false, forOk = false;
        if (args.size() != 4 || args[0] != QLatin1String("--after") || args[2] != QLatin1String("--for"))
            return usage();
        const double after = args[1].toDouble(&afterOk);
        const double hold = args[3].toDouble(&forOk);
        if (!afterOk || !forOk || after < 0 || hold < 0)
            return usage();
        for (const char* item : {"Open", "Save", "Close"})
            menu.addAction(QString::fromLatin1(item));
        window.paint = [](QPainter& painter) { painter.fillRect(painter.window(), QColor(220, 220, 200)); };
        afterReady = [&menu, &window, after, hold] {
            QTimer::singleShot(int(after * 1000), &menu, [&menu, &window, hold] {
                menu.popup(window.mapToGlobal(QPoint(20, 20)));
                QTimer::singleShot(0, &menu, [&menu] { say(QStringLiteral("menu open ") + hexId(menu)); });
                QTimer::singleShot(int(hold * 1000), &menu, [&menu] {
                    menu.close();
                    say(QStringLiteral("menu closed"));
                });
            });
        };
    } else if (kind == QLatin1String("clicks")) {
        if (!args.isEmpty())
            return usage();
        window.clicks = true;
        window.paint = [](QPainter& painter) { painter.fillRect(painter.window(), QColor(200, 210, 230)); };
    } else if (kind == QLatin1String("grab")) {
        bool forOk = false;
        if (args.size() != 2 || args[0] != QLatin1String("--for"))
            return usage();
        const double hold = args[1].toDouble(&forOk);
        if (!forOk || hold < 0)
            return usage();
        window.paint = [](QPainter& painter) { painter.fillRect(painter.window(), QColor(230, 200, 200)); };
        afterReady = [&window, hold] {
            if (!window.windowHandle()->setKeyboardGrabEnabled(true)) {
                say(QStringLiteral("grab refused"));
                return;
            }
            say(QStringLiteral("grab taken"));
            QTimer::singleShot(int(hold * 1000), &window, [&window] {
                window.windowHandle()->setKeyboardGrabEnabled(false);
                say(QStringLiteral("grab released"));
            });
        };
    } else if (kind == QLatin1String("frames")) {
        if (!args.isEmpty())
            return usage();
        const qint64 zero = RecordingFixtures::makeFrames(window, window.paint);
        afterReady = [zero] { say(QStringLiteral("clock ") + QString::number(zero)); };
    } else if (kind == QLatin1String("a11y")) {
        if (!args.isEmpty())
            return usage();
        const QList<QWidget*> elements = buildAccessible(window);
        size = QSize(360, 420);
        window.paint = [](QPainter& painter) { painter.fillRect(painter.window(), QColor(236, 236, 236)); };
        afterReady = [elements] {
            for (QWidget* w : elements) {
                const QRect box(w->mapToGlobal(QPoint(0, 0)) * w->devicePixelRatio(),
                                w->size() * w->devicePixelRatio());
                say(QStringLiteral("widget %1 %2 %3 %4 %5")
                        .arg(w->objectName())
                        .arg(box.x())
                        .arg(box.y())
                        .arg(box.width())
                        .arg(box.height()));
            }
        };
    } else if (kind == QLatin1String("scroll")) {
        QString error;
        const std::optional<ScrollFixture::Built> built = ScrollFixture::build(window, args, 400, &error);
        if (!built) {
            std::fprintf(stderr, "stikto-capture-fixture: %s\n", qPrintable(error));
            return usage();
        }
        size = built->windowSize;
        QWidget* viewport = built->viewport;
        afterReady = [viewport] {
            const QRect box(viewport->mapToGlobal(QPoint(0, 0)) * viewport->devicePixelRatio(),
                            viewport->size() * viewport->devicePixelRatio());
            say(QStringLiteral("widget viewport %1 %2 %3 %4")
                    .arg(box.x())
                    .arg(box.y())
                    .arg(box.width())
                    .arg(box.height()));
        };
    } else if (kind == QLatin1String("pattern")) {
        if (!args.isEmpty())
            return usage();
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.paint = [&window](QPainter& painter) { PatternFixture::paint(painter, window.rect()); };
    } else if (kind == QLatin1String("keys")) {
        if (!args.isEmpty())
            return usage();
        // A focused text field that prints what it receives.
        auto* field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("keys"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(20, 20, 20, 20);
        layout->addWidget(field);
        layout->addStretch();
        QObject::connect(field, &QLineEdit::textEdited, field, [](const QString& text) { say("text " + text); });
        window.paint = [](QPainter& painter) { painter.fillRect(painter.window(), QColor(236, 236, 236)); };
        afterReady = [&window, field] {
            window.activateWindow();
            field->setFocus();
        };
    } else if (kind == QLatin1String("clapper")) {
        if (!args.isEmpty())
            return usage();
        RecordingFixtures::makeClapper(window, window.paint);
    } else {
        return usage();
    }
    window.drawn = [&window, &afterReady] {
        say(QStringLiteral("ready ") + hexId(window));
        if (afterReady)
            afterReady();
    };
    if (geometry) {
        // A picture keeps its own size.
        window.resize(kind == QLatin1String("image") || kind == QLatin1String("scroll") ? size : geometry->size());
        window.move(geometry->topLeft());
    } else {
        window.resize(size);
    }
    window.show();
    return app.exec();
}
