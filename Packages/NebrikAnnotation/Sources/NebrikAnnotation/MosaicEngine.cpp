#include "NebrikAnnotation/MosaicEngine.h"

#include "NebrikAnnotation/ImageKernels.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace NebrikAnnotation {

std::optional<QImage> MosaicEngine::KeptImages::find(const QString& key) const
{
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
        return std::nullopt;
    return *found;
}

void MosaicEngine::KeptImages::keep(const QString& key, const QImage& image)
{
    const qint64 bytes = image.sizeInBytes();
    if (bytes > m_budget)
        return;
    if (const auto found = m_images.constFind(key); found != m_images.constEnd()) {
        m_bytes -= found->sizeInBytes();
        m_images.erase(found);
    }
    if (m_bytes + bytes > m_budget)
        clear();
    m_images.insert(key, image);
    m_bytes += bytes;
}

std::optional<QImage> MosaicEngine::KeptImages::take(const QString& key)
{
    const auto found = m_images.constFind(key);
    if (found == m_images.constEnd())
        return std::nullopt;
    QImage image = *found;
    m_bytes -= image.sizeInBytes();
    m_images.erase(found);
    return image;
}

void MosaicEngine::KeptImages::clear()
{
    m_images.clear();
    m_bytes = 0;
}

MosaicEngine::MosaicEngine(const QImage& base, PixelBufferPool& pool, qint64 byteBudget, qint64 keptImageBudget)
    : m_base(base.convertToFormat(QImage::Format_ARGB32_Premultiplied))
    , m_pool(pool)
    , m_budget(byteBudget)
    , m_kept(keptImageBudget)
{}

int MosaicEngine::effectiveBlockSize(double blockSize)
{
    // Clamped before any conversion to int: NaN fails every comparison.
    if (!(blockSize >= 1))
        return 1;
    return int(std::min(std::round(blockSize), double(INT_MAX)));
}

int MosaicEngine::effectiveRadius(double radius)
{
    if (!(radius > 0))
        return 0;
    return int(std::min(std::round(radius), double(maximumRadius)));
}

std::shared_ptr<const FilteredCopy> MosaicEngine::pixelated(double blockSize, const QRect& area)
{
    return request(FilteredCopy::Kind::Pixellate, effectiveBlockSize(blockSize), area);
}

std::shared_ptr<const FilteredCopy> MosaicEngine::blurred(double radius, const QRect& area)
{
    return request(FilteredCopy::Kind::Blur, effectiveRadius(radius), area);
}

std::shared_ptr<FilteredCopy> MosaicEngine::makeCopy(FilteredCopy::Kind kind, int strength, const QRect& area) const
{
    const QSize size = m_base.size();
    if (m_singleDraw)
        return std::make_shared<FilteredCopy>(FilteredCopy::ofArea(kind, strength, size, area));
    if (kind == FilteredCopy::Kind::Blur)
        return std::make_shared<FilteredCopy>(kind, strength, size, QPoint(0, 0), QSize(tileSide, tileSide));
    // Pixellate tiles are whole blocks on the block grid, so no block is split
    // between two tiles (and none is averaged twice).
    if (strength >= std::max(size.width(), size.height()))
        return std::make_shared<FilteredCopy>(kind, strength, size, QPoint(0, 0), size);
    const int side = strength * ((tileSide + strength - 1) / strength);
    const QPoint anchor(size.width() / 2, size.height() / 2);
    const QPoint origin(anchor.x() - (anchor.x() + side - 1) / side * side,
                        anchor.y() - (anchor.y() + side - 1) / side * side);
    return std::make_shared<FilteredCopy>(kind, strength, size, origin, QSize(side, side));
}

void MosaicEngine::empty(Cache& cache)
{
    for (const auto& [strength, copy] : cache)
        m_tileBytes -= copy->filledBytes();
    cache.clear();
}

std::shared_ptr<const FilteredCopy> MosaicEngine::request(FilteredCopy::Kind kind, int strength, const QRect& area)
{
    if (m_base.isNull())
        return nullptr;
    Cache& cache = kind == FilteredCopy::Kind::Pixellate ? m_pixelCache : m_blurCache;
    const QRect wanted = (area.isNull() ? m_base.rect() : area).intersected(m_base.rect());

    if (wanted.isEmpty() && m_singleDraw)
        return std::make_shared<FilteredCopy>(FilteredCopy::ofArea(kind, strength, m_base.size(), QRect()));

    std::shared_ptr<FilteredCopy> copy;
    if (const auto found = cache.find(strength);
        found != cache.end() && (!m_singleDraw || found->second->isFilled(wanted))) {
        copy = found->second;
    } else {
        if (found != cache.end()) {
            // A single draw's copy covers one area only; a request elsewhere replaces it.
            m_tileBytes -= found->second->filledBytes();
            cache.erase(found);
        } else if (int(cache.size()) >= maximumCopiesPerKind) {
            empty(cache);
        }
        copy = makeCopy(kind, strength, wanted);
        cache.emplace(strength, copy);
    }

    const auto missing = [&] {
        QList<int> tiles = copy->tilesUnder(wanted);
        tiles.removeIf([&](int index) { return !copy->tile(index).isNull(); });
        return tiles;
    };
    QList<int> tiles = missing();
    if (tiles.isEmpty())
        return copy;
    qint64 needed = 0;
    for (int index : tiles)
        needed += qint64(copy->tileRect(index).width()) * copy->tileRect(index).height() * 4;
    if (m_tileBytes + needed > m_budget && m_tileBytes > 0) {
        // Emptied whole, like the count bound: no recency bookkeeping on a path
        // that runs while the user drags.
        empty(m_pixelCache);
        empty(m_blurCache);
        copy = makeCopy(kind, strength, wanted);
        cache.emplace(strength, copy);
        tiles = missing();
    }

    const qint64 before = copy->filledBytes();
    const bool filled = fill(*copy, tiles);
    m_tileBytes += copy->filledBytes() - before;
    if (!filled) {
        m_tileBytes -= copy->filledBytes();
        cache.erase(strength);
        return nullptr;
    }
    return copy;
}

bool MosaicEngine::fill(FilteredCopy& copy, const QList<int>& tiles)
{
    if (m_failFills)
        return false;
    return ImageKernels::forEachInParallel(int(tiles.size()), [&](int i) { return fillTile(copy, tiles[i]); });
}

bool MosaicEngine::fillTile(FilteredCopy& copy, int index)
{
    const QPoint anchor(m_base.width() / 2, m_base.height() / 2);
    const QRect rect = copy.tileRect(index);
    QImage tile = m_pool.image(rect.size());
    if (tile.isNull())
        return false;
    if (copy.kind() == FilteredCopy::Kind::Pixellate) {
        ImageKernels::pixellateTile(m_base, copy.strength(), anchor, rect, tile);
    } else if (!ImageKernels::gaussianTile(m_base, copy.strength(), rect, tile)) {
        return false;
    }
    copy.setTile(index, std::move(tile));
    m_fills.fetch_add(1);
    return true;
}

void MosaicEngine::prefill(const QList<FillRequest>& requests)
{
    if (!m_singleDraw || m_base.isNull() || m_failFills)
        return;
    struct Job {
        Cache* cache;
        int strength;
        std::shared_ptr<FilteredCopy> copy;
        bool filled = false;
    };
    std::vector<Job> jobs;
    qint64 pending = 0;
    for (const FillRequest& request : requests) {
        const bool pixellate = request.kind == FilteredCopy::Kind::Pixellate;
        Cache& cache = pixellate ? m_pixelCache : m_blurCache;
        const int strength = pixellate ? effectiveBlockSize(request.strength) : effectiveRadius(request.strength);
        const QRect wanted = request.area.intersected(m_base.rect());
        const qint64 bytes = qint64(wanted.width()) * wanted.height() * 4;
        const auto sameCopy = [&](const Job& job) { return job.cache == &cache && job.strength == strength; };
        if (wanted.isEmpty() || cache.count(strength) > 0 || std::any_of(jobs.begin(), jobs.end(), sameCopy))
            continue;
        const auto copies =
            std::count_if(jobs.begin(), jobs.end(), [&](const Job& job) { return job.cache == &cache; });
        if (int(cache.size() + size_t(copies)) >= maximumCopiesPerKind || m_tileBytes + pending + bytes > m_budget)
            continue;
        pending += bytes;
        jobs.push_back({&cache, strength, makeCopy(request.kind, strength, wanted)});
    }
    if (jobs.empty())
        return;
    ImageKernels::forEachInParallel(int(jobs.size()), [&](int i) {
        Job& job = jobs[size_t(i)];
        job.filled = job.copy->tileCount() == 1 && fillTile(*job.copy, 0);
        return true;
    });
    for (Job& job : jobs) {
        if (!job.filled)
            continue;
        m_tileBytes += job.copy->filledBytes();
        job.cache->emplace(job.strength, job.copy);
    }
}

}  // namespace NebrikAnnotation
