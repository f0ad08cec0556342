#include "NebrikAnnotation/PixelBufferPool.h"

#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <map>
#include <vector>

namespace NebrikAnnotation {

struct PixelBufferPool::State {
    explicit State(qint64 maximumFreeBytes) : maximumFreeBytes(maximumFreeBytes) {}
    ~State()
    {
        for (auto& [capacity, buffers] : free)
            for (void* buffer : buffers)
                std::free(buffer);
    }

    void* take(std::size_t capacity)
    {
        {
            QMutexLocker locker(&lock);
            auto found = free.find(capacity);
            if (found != free.end() && !found->second.empty()) {
                void* buffer = found->second.back();
                found->second.pop_back();
                statistics.bytesFree -= qint64(capacity);
                statistics.reuses += 1;
                noteInUse(qint64(capacity));
                return buffer;
            }
        }
        // Allocating outside the lock: other threads need not wait for the system.
        void* buffer = std::aligned_alloc(64, capacity);
        if (!buffer)
            return nullptr;
        QMutexLocker locker(&lock);
        statistics.freshAllocations += 1;
        noteInUse(qint64(capacity));
        return buffer;
    }

    void give(void* buffer, std::size_t capacity)
    {
        {
            QMutexLocker locker(&lock);
            statistics.bytesInUse -= qint64(capacity);
            if (statistics.bytesFree + qint64(capacity) <= maximumFreeBytes) {
                free[capacity].push_back(buffer);
                statistics.bytesFree += qint64(capacity);
                return;
            }
        }
        std::free(buffer);
    }

    void noteInUse(qint64 bytes)
    {
        statistics.bytesInUse += bytes;
        statistics.peakBytesInUse = std::max(statistics.peakBytesInUse, statistics.bytesInUse);
    }

    const qint64 maximumFreeBytes;
    mutable QMutex lock;
    std::map<std::size_t, std::vector<void*>> free;
    Statistics statistics;
};

namespace {

// What an image's cleanup needs: the pool's state stays alive as long as one of
// its buffers is out.
struct Lease {
    std::shared_ptr<PixelBufferPool::State> state;
    void* buffer;
    std::size_t capacity;
};

void returnLease(void* info)
{
    auto* lease = static_cast<Lease*>(info);
    lease->state->give(lease->buffer, lease->capacity);
    delete lease;
}

}  // namespace

PixelBufferPool::PixelBufferPool(qint64 maximumFreeBytes) : m_state(std::make_shared<State>(maximumFreeBytes)) {}

PixelBufferPool::~PixelBufferPool() = default;

PixelBufferPool& PixelBufferPool::shared()
{
    static auto* pool = new PixelBufferPool;
    return *pool;
}

std::size_t PixelBufferPool::capacityFor(std::size_t bytes)
{
    // Four classes per power of two, at least 4 KiB steps.
    const int shift = std::max(12, int(std::bit_width(std::max<std::size_t>(bytes, 1) - 1)) - 3);
    const std::size_t step = std::size_t(1) << shift;
    return (bytes + step - 1) / step * step;
}

QImage PixelBufferPool::image(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bitsPerLine = qint64(size.width()) * depth;
    // Lines are padded to 32 bits, as QImage expects of its own buffers.
    const qint64 bytesPerLine = (bitsPerLine + 31) / 32 * 4;
    if (bytesPerLine > INT_MAX || bytesPerLine * size.height() > qint64(INT_MAX) * 2)
        return {};
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    const std::size_t capacity = capacityFor(bytes);
    void* buffer = m_state->take(capacity);
    if (!buffer)
        return {};
    auto* lease = new Lease{m_state, buffer, capacity};
    QImage image(static_cast<uchar*>(buffer), size.width(), size.height(), qsizetype(bytesPerLine), format, returnLease,
                 lease);
    if (image.isNull())
        returnLease(lease);
    return image;
}

PixelBufferPool::Statistics PixelBufferPool::statistics() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->statistics;
}

void PixelBufferPool::resetPeak()
{
    QMutexLocker locker(&m_state->lock);
    m_state->statistics.peakBytesInUse = m_state->statistics.bytesInUse;
}

void PixelBufferPool::trim()
{
    std::map<std::size_t, std::vector<void*>> released;
    {
        QMutexLocker locker(&m_state->lock);
        released.swap(m_state->free);
        m_state->statistics.bytesFree = 0;
    }
    for (auto& [capacity, buffers] : released)
        for (void* buffer : buffers)
            std::free(buffer);
}

}  // namespace NebrikAnnotation
