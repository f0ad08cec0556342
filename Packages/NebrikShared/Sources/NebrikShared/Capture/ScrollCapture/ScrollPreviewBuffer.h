#pragma once
// A narrow, reduced copy of everything stitched so far, for the live preview:
// each new strip is drawn, scaled to at most 200 pixels wide, under the
// previous ones. The bitmap grows by doubling from 1024 rows and stops at
// 9000; a strip that does not fit is dropped whole. Main thread.
#include <QImage>
#include <optional>

namespace NebrikShared {

class ScrollPreviewBuffer {
public:
    static constexpr int maxWidth = 200;
    static constexpr int maxRows = 9000;
    static constexpr int firstCapacity = 1024;
    static constexpr int snapshotWidth = 240;
    static constexpr int snapshotHeight = 1600;

    void begin(int frameWidth);
    void append(const QImage& strip);
    // The rows so far, reduced to fit 240 × 1600; nothing before any row.
    std::optional<QImage> snapshot() const;
    void reset();

    int width() const { return m_width; }
    double scale() const { return m_scale; }
    int usedRows() const { return m_used; }
    int capacity() const { return m_capacity; }

private:
    void grow(int rows);

    QImage m_bitmap;
    int m_width = 0;
    double m_scale = 1.0;
    int m_used = 0;
    int m_capacity = 0;
};

}  // namespace NebrikShared
