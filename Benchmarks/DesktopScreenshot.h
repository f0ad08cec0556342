#pragma once
// A stand-in for a 4K desktop screenshot, for the image benchmarks: a gradient
// with flat windows full of text lines. The seed places the windows.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

inline QImage desktopScreenshot(quint32 seed)
{
    QImage image(3840, 2160, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 3840, 2160);
    sky.setColorAt(0, QColor(40, 70, 120));
    sky.setColorAt(1, QColor(200, 120, 90));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    for (int i = 0; i < 24; ++i) {
        const QRect window(int(random.bounded(3400)), int(random.bounded(1800)), 300 + int(random.bounded(900)),
                           200 + int(random.bounded(600)));
        painter.fillRect(window, QColor(240, 240, 236));
        painter.setPen(QColor(30, 30, 30));
        painter.setFont(QFont(QStringLiteral("Sans"), 11));
        for (int line = 0; line < window.height() / 22; ++line)
            painter.drawText(window.left() + 12, window.top() + 22 * (line + 1),
                             QStringLiteral("The quick brown fox jumps over the lazy dog %1").arg(i * 100 + line));
    }
    painter.end();
    return image;
}
