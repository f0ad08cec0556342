#pragma once
// Large pixel buffers kept for reuse. On a virtual machine the first touch of a
// fresh 32 MiB buffer costs tens of milliseconds of page faults, more than a
// whole render may take, so tiles, render targets and layers come from here.
//
// Process-wide and locked: engines and renderers on any thread share one pool.
// Buffers are grouped by capacity (four size classes per power of two, so a
// buffer serves any request within 12.5 % below it). Returned buffers stay in
// the pool up to a bound of free bytes; beyond it they go back to the system.
#include <QImage>
#include <QSize>
#include <cstddef>
#include <memory>

namespace NebrikAnnotation {

class PixelBufferPool {
public:
    static constexpr qint64 defaultMaximumFreeBytes = qint64(512) << 20;

    struct Statistics {
        qint64 bytesInUse = 0;      // handed out and not yet returned
        qint64 peakBytesInUse = 0;  // since creation or the last resetPeak()
        qint64 bytesFree = 0;       // kept for reuse
        qint64 freshAllocations = 0;
        qint64 reuses = 0;
    };

    explicit PixelBufferPool(qint64 maximumFreeBytes = defaultMaximumFreeBytes);
    ~PixelBufferPool();
    PixelBufferPool(const PixelBufferPool&) = delete;
    PixelBufferPool& operator=(const PixelBufferPool&) = delete;

    // The process-wide pool, created on first use and never destroyed (images
    // may outlive every other static).
    static PixelBufferPool& shared();

    // An uninitialised image on pooled memory; its buffer returns to the pool when
    // the last copy of the image goes. Null when the size is empty or too large.
    QImage image(QSize size, QImage::Format format = QImage::Format_ARGB32_Premultiplied);

    Statistics statistics() const;
    void resetPeak();
    // Gives every free buffer back to the system.
    void trim();

    // The capacity a request of `bytes` is rounded up to.
    static std::size_t capacityFor(std::size_t bytes);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace NebrikAnnotation
