#pragma once
// Pixellated and blurred copies of one base image, for mosaic and blur regions
// (and the unfiltered base for the magnifier). A copy is made per effective
// strength and shared by every element of that strength; its pixels are
// computed only under the rectangles callers ask for, a tile at a time, in
// parallel, on pooled memory.
//
// Strengths: the block size and the radius are rounded to whole pixels, halves
// away from zero. A block size below 1 or not a number counts as 1; a radius
// below 0 or not a number counts as 0, and beyond 2^20 as 2^20. The blur is a
// Gaussian whose deviation is the radius, edges clamped.
//
// The block grid has a block corner at (W / 2, H / 2), integer division, for a
// W x H base: two mosaics of one block size anywhere on the image share one
// grid. A block larger than the image covers all of it. Blocks cut by the
// image's edge take the mean of their pixels inside the image, so they are never
// transparent or darkened.
//
// Caches, per kind and independent of each other: at most 6 copies; making a
// seventh empties that kind's cache first. Tiles of both kinds together stay
// within a byte budget; a fill that would pass it empties both caches first.
//
// An engine that draws once (a flattened render) is set to single draws: each
// request then fills exactly its area as one tile, on the calling thread, and a
// copy is kept only while later requests fall inside it. Its pixels are the
// same as the tiles'.
//
// One caller at a time uses an engine; engines on different threads share only
// the buffer pool, which is locked.
#include "NebrikAnnotation/FilteredCopy.h"
#include "NebrikAnnotation/PixelBufferPool.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <atomic>
#include <map>
#include <memory>
#include <optional>

namespace NebrikAnnotation {

class MosaicEngine {
public:
    static constexpr qint64 defaultByteBudget = qint64(256) << 20;
    static constexpr qint64 defaultKeptImageBudget = qint64(128) << 20;
    static constexpr int maximumCopiesPerKind = 6;
    static constexpr int tileSide = 256;
    static constexpr int maximumRadius = 1 << 20;

    // Long-lived images of whoever draws with this engine (a base prescaled to a
    // view scale, element sprites), dropped with it. Emptied whole before an
    // image that would pass the budget is kept; an image over the budget alone
    // is not kept.
    class KeptImages {
    public:
        explicit KeptImages(qint64 byteBudget) : m_budget(byteBudget) {}
        std::optional<QImage> find(const QString& key) const;
        void keep(const QString& key, const QImage& image);
        // The image kept under the key, no longer kept.
        std::optional<QImage> take(const QString& key);
        void clear();
        int count() const { return int(m_images.size()); }
        qint64 byteCount() const { return m_bytes; }
        qint64 budget() const { return m_budget; }

    private:
        qint64 m_budget;
        qint64 m_bytes = 0;
        QHash<QString, QImage> m_images;
    };

    // The pool is the maker's: tiles come from it, and so do the scratch
    // pictures of whoever draws with this engine.
    MosaicEngine(const QImage& base, PixelBufferPool& pool, qint64 byteBudget = defaultByteBudget,
                 qint64 keptImageBudget = defaultKeptImageBudget);
    MosaicEngine(const MosaicEngine&) = delete;
    MosaicEngine& operator=(const MosaicEngine&) = delete;

    // The base, as Format_ARGB32_Premultiplied.
    const QImage& baseImage() const { return m_base; }
    PixelBufferPool& pool() const { return m_pool; }

    static int effectiveBlockSize(double blockSize);
    static int effectiveRadius(double radius);

    // The copy at this strength with every tile under `area` (base-image pixels;
    // the whole image when null) filled. The same object while it stays cached.
    // Nothing when a fill fails; the copy is then dropped from the cache, so the
    // next request fills again.
    std::shared_ptr<const FilteredCopy> pixelated(double blockSize, const QRect& area = QRect());
    std::shared_ptr<const FilteredCopy> blurred(double radius, const QRect& area = QRect());

    int pixelCacheCount() const { return int(m_pixelCache.size()); }
    int blurCacheCount() const { return int(m_blurCache.size()); }
    bool hasPixelated(int effectiveBlock) const { return m_pixelCache.count(effectiveBlock) > 0; }
    bool hasBlurred(int effectiveRadius) const { return m_blurCache.count(effectiveRadius) > 0; }
    // Tiles filled since the engine was made.
    qint64 tileFills() const { return m_fills.load(); }
    // Bytes of the cached copies' filled tiles.
    qint64 tileBytes() const { return m_tileBytes; }
    qint64 byteBudget() const { return m_budget; }

    KeptImages& keptImages() { return m_kept; }

    // What a later pixelated() or blurred() call will ask for.
    struct FillRequest {
        FilteredCopy::Kind kind;
        double strength;  // block size or radius, as the element stores it
        QRect area;
    };
    // For an engine that draws once: fills the copies of these requests side by
    // side on the pool's threads, so the later calls find them filled. The first
    // request of a strength counts; what does not fit the bounds, or fails, is
    // left to the later call.
    void prefill(const QList<FillRequest>& requests);

    // Fills only the areas asked for, for an engine that draws once (see above).
    void setSingleDraw(bool singleDraw) { m_singleDraw = singleDraw; }
    bool isSingleDraw() const { return m_singleDraw; }

    // Makes every fill fail while set, as an allocation failure would.
    void setFillsFailForTesting(bool fail) { m_failFills = fail; }

private:
    using Cache = std::map<int, std::shared_ptr<FilteredCopy>>;

    std::shared_ptr<const FilteredCopy> request(FilteredCopy::Kind kind, int strength, const QRect& area);
    std::shared_ptr<FilteredCopy> makeCopy(FilteredCopy::Kind kind, int strength, const QRect& area) const;
    bool fill(FilteredCopy& copy, const QList<int>& tiles);
    bool fillTile(FilteredCopy& copy, int index);
    void empty(Cache& cache);

    QImage m_base;
    PixelBufferPool& m_pool;
    const qint64 m_budget;
    Cache m_pixelCache;
    Cache m_blurCache;
    qint64 m_tileBytes = 0;
    std::atomic<qint64> m_fills{0};
    bool m_failFills = false;
    bool m_singleDraw = false;
    KeptImages m_kept;
};

}  // namespace NebrikAnnotation
