#pragma once
// Decoded image payloads, so a picture element is decoded once per picture id
// rather than on every redraw. The package's one piece of shared state: one
// process-wide store, callable from any thread. Lookups and stores happen under
// a lock; decoding happens outside it, so two threads may decode the same
// picture at once (both results are right; the later store wins).
//
// Bounds: the store is emptied whole (no least-recently-used order) before a
// picture is stored when it holds 64 pictures, or when the new picture's pixels
// would take the decoded bytes past 512 MiB (64 large pictures alone would hold
// gigabytes). A picture over the decoder's allocation limit decodes as absent.
#include "NebrikAnnotation/AnnotationImage.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QUuid>
#include <optional>

namespace NebrikAnnotation {

// One store with its limits; the process-wide one is AnnotationImageDecodeCache.
class DecodedImageStore {
public:
    static constexpr int defaultMaximumCount = 64;
    static constexpr qint64 defaultMaximumBytes = qint64(512) << 20;

    explicit DecodedImageStore(int maximumCount = defaultMaximumCount, qint64 maximumBytes = defaultMaximumBytes);

    // The decoded picture, from the store or decoded now and stored; nothing
    // when the bytes do not decode (nothing is stored, so the next call tries
    // again).
    std::optional<QImage> image(const AnnotationImage& image);

    // Stores a picture its maker already holds decoded, so its first redraw
    // does not decode the bytes again; the image must be what decoding them gives.
    void store(const QUuid& id, const QImage& image);

    qsizetype count() const;
    qint64 byteCount() const;
    bool contains(const QUuid& id) const;

private:
    const int m_maximumCount;
    const qint64 m_maximumBytes;
    mutable QMutex m_lock;
    QHash<QUuid, QImage> m_images;
    qint64 m_bytes = 0;
};

namespace AnnotationImageDecodeCache {

// The process-wide store, created on first use.
DecodedImageStore& shared();
// The decoded picture of an image payload, through the shared store.
std::optional<QImage> image(const AnnotationImage& image);
// A picture already decoded from the payload `id` into the shared store, so
// that drawing it does not decode it again.
void remember(const QUuid& id, const QImage& image);
// The first image in the data, or nothing when it does not decode or would
// need more memory than the decoder's allocation limit.
std::optional<QImage> decode(const QByteArray& data);

}  // namespace AnnotationImageDecodeCache

}  // namespace NebrikAnnotation
