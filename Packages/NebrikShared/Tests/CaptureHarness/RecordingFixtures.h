#pragma once
// The fixture kinds the recording scenarios record: `frames` shows a running
// frame number at 60 Hz, as text and as 16 black-or-white cells along the top
// (most significant bit first), with a bar that moves each frame; `clapper`
// shows a flash and plays a burst together (RecordingClapper.cpp).
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace RecordingFixtures {

inline constexpr int kRate = 60;
inline constexpr int kBits = 16;
inline constexpr int kCellHeight = 24;

// Sets `paint` to draw the frame number of the moment and repaints the window
// at 60 Hz; when frame 0 was due, in milliseconds of the monotonic clock.
inline qint64 makeFrames(QWidget& window, std::function<void(QPainter&)>& paint)
{
    auto* clock = new QElapsedTimer;
    clock->start();
    const qint64 zero = clock->msecsSinceReference();
    auto* timer = new QTimer(&window);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, &window, [&window] { window.update(); });
    QObject::connect(timer, &QObject::destroyed, [clock] { delete clock; });
    timer->start(1000 / kRate);
    paint = [&window, clock](QPainter& painter) {
        const qint64 frame = clock->elapsed() * kRate / 1000;
        const int width = window.width();
        painter.fillRect(window.rect(), QColor(40, 40, 60));
        const int cell = width / kBits;
        for (int bit = 0; bit < kBits; ++bit) {
            const bool on = (frame >> (kBits - 1 - bit)) & 1;
            painter.fillRect(bit * cell, 0, cell, kCellHeight, on ? Qt::white : Qt::black);
        }
        const int barX = int(frame * 8 % qMax(1, width - 20));
        painter.fillRect(barX, kCellHeight + 10, 20, window.height() - kCellHeight - 20, QColor(240, 180, 40));
        QFont font = painter.font();
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(window.rect().adjusted(0, kCellHeight, 0, 0), Qt::AlignCenter, QString::number(frame));
    };
    return zero;
}

// `clapper`: a white flash of 100 ms on black and a 50 ms 1 kHz burst into
// the default sound output, together, once a second.
void makeClapper(QWidget& window, std::function<void(QPainter&)>& paint);

}  // namespace RecordingFixtures
