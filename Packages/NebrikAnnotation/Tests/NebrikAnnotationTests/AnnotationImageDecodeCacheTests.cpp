// The decode cache: decoding once per picture, the whole flush at 64 pictures
// and at the byte budget, undecodable and oversized pictures, and many threads
// decoding one picture at once.
#include "NebrikAnnotation/AnnotationImageDecodeCache.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/TestSupport.h"

#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

using namespace NebrikAnnotation;

namespace {

QByteArray png(int width, int height, QColor color = Qt::red)
{
    return TestSupport::filledPng({width, height}, color, QImage::Format_ARGB32);
}

AnnotationImage picture(const QByteArray& bytes)
{
    return {QUuid::createUuid(), bytes, 0, 0};
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims the given size (its pixel data stays 1 × 1).
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = png(1, 1);
    const auto putBigEndian = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    putBigEndian(16, width);  // IHDR data starts after signature, length and type
    putBigEndian(20, height);
    putBigEndian(29, crc32(bytes.mid(12, 17)));  // over type and data
    return bytes;
}

}  // namespace

TEST(AnnotationImageDecodeCache, DecodesTheFirstImageOrNothing)
{
    const auto decoded = AnnotationImageDecodeCache::decode(png(7, 5));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), QSize(7, 5));
    EXPECT_FALSE(AnnotationImageDecodeCache::decode(QByteArray()).has_value());
    EXPECT_FALSE(AnnotationImageDecodeCache::decode("not a picture").has_value());
    // Over the decoder's allocation limit: absent, and nothing allocated for it.
    EXPECT_FALSE(AnnotationImageDecodeCache::decode(pngClaiming(60000, 60000)).has_value());
}

TEST(AnnotationImageDecodeCache, StoresOncePerPictureAndNothingForBadBytes)
{
    DecodedImageStore store;
    const AnnotationImage red = picture(png(4, 4));
    const auto first = store.image(red);
    ASSERT_TRUE(first.has_value());
    // The same id is answered from the store, whatever the bytes say now.
    AnnotationImage sameId = red;
    sameId.data = "garbage";
    const auto second = store.image(sameId);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->cacheKey(), first->cacheKey());

    const AnnotationImage broken = picture("garbage");
    EXPECT_FALSE(store.image(broken).has_value());
    EXPECT_FALSE(store.contains(broken.id));
    EXPECT_EQ(store.count(), 1);
}

TEST(AnnotationImageDecodeCache, SharedStoreFlushesWholeOnThe65thPicture)
{
    DecodedImageStore& shared = AnnotationImageDecodeCache::shared();
    const QByteArray bytes = png(2, 2);
    // Other tests in this process may have stored pictures: fill up to 64.
    for (int guard = 0; shared.count() < 64 && guard < 200; ++guard)
        ASSERT_TRUE(AnnotationImageDecodeCache::image(picture(bytes)).has_value());
    ASSERT_EQ(shared.count(), 64);
    const AnnotationImage last = picture(bytes);
    ASSERT_TRUE(AnnotationImageDecodeCache::image(last).has_value());
    EXPECT_EQ(shared.count(), 1);
    EXPECT_TRUE(shared.contains(last.id));
}

TEST(AnnotationImageDecodeCache, FlushesBeforePassingTheByteBudget)
{
    const QByteArray bytes = png(10, 10);  // 400 decoded bytes
    DecodedImageStore store(64, 1200);
    const AnnotationImage a = picture(bytes), b = picture(bytes), c = picture(bytes), d = picture(bytes);
    for (const AnnotationImage& image : {a, b, c})
        ASSERT_TRUE(store.image(image).has_value());
    EXPECT_EQ(store.count(), 3);  // exactly at the budget
    EXPECT_EQ(store.byteCount(), 1200);
    ASSERT_TRUE(store.image(d).has_value());
    EXPECT_EQ(store.count(), 1);
    EXPECT_TRUE(store.contains(d.id));
    EXPECT_EQ(store.byteCount(), 400);
    EXPECT_EQ(DecodedImageStore::defaultMaximumBytes, qint64(512) * 1024 * 1024);
}

TEST(AnnotationImageDecodeCache, EightThreadsDecodeOnePictureAtOnce)
{
    DecodedImageStore store;
    const AnnotationImage shared = picture(png(300, 200, Qt::blue));
    constexpr int threadCount = 8;
    std::latch start(threadCount);
    std::vector<QSize> sizes(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            for (int round = 0; round < 20; ++round) {
                const auto image = store.image(shared);
                sizes[std::size_t(i)] = image ? image->size() : QSize();
                // Another picture now and then, so stores and lookups interleave.
                if (round % 5 == 0)
                    store.image(picture(png(3, 3)));
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const QSize& size : sizes)
        EXPECT_EQ(size, QSize(300, 200));
    EXPECT_TRUE(store.contains(shared.id));
    EXPECT_EQ(store.byteCount(), qint64(store.count() - 1) * 36 + 300 * 200 * 4);
}
