#pragma once
// Generated pages for the scroll-stitching tests and benchmark: a tall page of
// text-like lines (glyphs of a small random alphabet in words of varied length,
// dark on light, some words in colour, paragraph gaps), and frames cut from it
// as a grab delivers them (RGB32). Deterministic for a seed.
#include <QImage>
#include <QPainter>

#include <array>
#include <random>

namespace ScrollTestDocument {

inline QImage page(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    // An alphabet of 48 glyphs, each 6 × 8 cells drawn 2 × 2 pixels a cell.
    std::array<std::array<bool, 48>, 48> glyphs{};
    for (auto& glyph : glyphs)
        for (bool& cell : glyph)
            cell = random() % 100 < 38;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xfffcfcfa);
    const std::array<QRgb, 4> inks{0xff202020, 0xff303438, 0xff1a4fb0, 0xff9a2020};
    int y = 12 + int(random() % 8);
    while (y + 16 <= height) {
        const int margin = 24 + int(random() % 3) * 16;
        const int lineEnd = width - 40 - int(random() % std::max(width / 3, 1));
        int x = margin;
        while (x + 12 <= lineEnd) {
            const int letters = 1 + int(random() % 9);
            const QRgb ink = inks[random() % 100 < 85 ? random() % 2 : 2 + random() % 2];
            for (int l = 0; l < letters && x + 12 <= lineEnd; ++l, x += 13) {
                const auto& glyph = glyphs[random() % glyphs.size()];
                for (int cy = 0; cy < 8; ++cy)
                    for (int cx = 0; cx < 6; ++cx)
                        if (glyph[std::size_t(cy * 6 + cx)])
                            for (int py = 0; py < 2; ++py) {
                                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y + 2 * cy + py));
                                line[x + 2 * cx] = ink;
                                line[x + 2 * cx + 1] = ink;
                            }
            }
            x += 9;
        }
        y += 22;
        if (random() % 100 < 15)
            y += 14 + int(random() % 20);
    }
    return image;
}

// Rows [offset, offset + height) of the page.
inline QImage cut(const QImage& page, int offset, int height)
{
    return page.copy(0, offset, page.width(), height);
}

// A fixed band (tool bar, status bar, side bar): mid grey with its own glyph-like marks.
inline QImage band(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xffd8dadc);
    for (int i = 0; i < width * height / 40; ++i) {
        const int x = int(random() % unsigned(width));
        const int y = int(random() % unsigned(height));
        const int w = 2 + int(random() % 6);
        const int h = 2 + int(random() % 6);
        const QRgb ink = random() % 2 ? 0xff404448 : 0xff7080a0;
        for (int yy = y; yy < std::min(y + h, height); ++yy)
            for (int xx = x; xx < std::min(x + w, width); ++xx)
                image.setPixel(xx, yy, ink);
    }
    return image;
}

// A frame of `height` rows: `header` at the top, `footer` at the bottom and page
// rows from `offset` between them.
inline QImage framed(const QImage& page, int offset, int height, const QImage& header, const QImage& footer)
{
    QImage frame(page.width(), height, QImage::Format_RGB32);
    QPainter painter(&frame);
    const int content = height - header.height() - footer.height();
    painter.drawImage(QPoint(0, 0), header);
    painter.drawImage(QPoint(0, header.height()), page, QRect(0, offset, page.width(), content));
    painter.drawImage(QPoint(0, height - footer.height()), footer);
    return frame;
}

}  // namespace ScrollTestDocument
