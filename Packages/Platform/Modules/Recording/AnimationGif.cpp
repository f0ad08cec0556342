// GIF files written through giflib, looping forever. With a shared palette
// that leaves an index free, each frame after the first is stored as the
// rectangle that changed, over the frames before it, with the pixels inside
// it that did not change transparent when that compresses better.
#include "AnimationWriters.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>
#include <utility>

namespace AnimationExport {

namespace {

// GIF colour maps hold a power of two of entries, at least 2.
ColorMapObject* colourMap(const QList<uint32_t>& palette)
{
    int size = 2;
    while (size < palette.size())
        size *= 2;
    std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < palette.size(); ++i)
        colours[size_t(i)] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    return GifMakeMapObject(size, colours.data());
}

// A rectangle of a frame's indices, rows back to back.
struct Patch {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;
};

int countBytes(GifFileType* gif, const GifByteType*, int length)
{
    *static_cast<size_t*>(gif->UserData) += size_t(length);
    return length;
}

// The bytes the patch takes once compressed, with 8-bit codes as in the file.
size_t compressedSize(const Patch& patch)
{
    size_t bytes = 0;
    int code = 0;
    GifFileType* gif = EGifOpen(&bytes, countBytes, &code);
    if (!gif)
        return SIZE_MAX;
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = map && EGifPutScreenDesc(gif, patch.width, patch.height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, patch.width, patch.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < patch.height; ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(patch.indices.data()) + size_t(y) * size_t(patch.width),
                         patch.width) == GIF_OK;
    GifFreeMapObject(map);
    EGifCloseFile(gif, nullptr);
    return ok ? bytes : SIZE_MAX;
}

class GifWriter final : public AnimationWriter {
public:
    GifWriter(QList<uint32_t> shared, int unchanged)
        : m_shared(std::move(shared))
        , m_unchanged(
              unchanged >= 0 && unchanged < 256 && !m_shared.isEmpty() && m_shared.size() <= unchanged ? unchanged : -1)
    {}
    ~GifWriter() override
    {
        if (m_gif)
            EGifCloseFile(m_gif, nullptr);
    }
    bool open(const QString& path, int width, int height, QString* error) override
    {
        const int fd = ::open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
        int code = 0;
        m_gif = EGifOpenFileHandle(fd, &code);
        if (!m_gif) {
            ::close(fd);
            return fail(error, QString::fromUtf8(GifErrorString(code)));
        }
        m_width = width;
        m_height = height;
        m_canvas.clear();
        EGifSetGifVersion(m_gif, true);
        ColorMapObject* global = m_shared.isEmpty() ? nullptr : colourMap(m_shared);
        const bool ok = EGifPutScreenDesc(m_gif, width, height, 8, 0, global) == GIF_OK;
        GifFreeMapObject(global);
        // Loop count 0: the animation repeats forever.
        static const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType loop[] = {1, 0, 0};
        if (!ok || EGifPutExtensionLeader(m_gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(m_gif, sizeof netscape, netscape) != GIF_OK ||
            EGifPutExtensionBlock(m_gif, sizeof loop, loop) != GIF_OK || EGifPutExtensionTrailer(m_gif) != GIF_OK)
            return fail(error, QString::fromUtf8(GifErrorString(m_gif->Error)));
        return true;
    }
    bool write(const Mapped& mapped, double delay, QString* error) override
    {
        // Hundredths of a second, nearest, at least 2: viewers play shorter delays slowly.
        const int hundredths = std::max(int(std::lround(delay * 100)), 2);
        const int w = mapped.frame->width;
        const int h = mapped.frame->height;
        const bool local = m_shared.isEmpty() || mapped.palette != m_shared;
        if (m_unchanged < 0 || local || w != m_width || h != m_height) {
            Patch whole{0, 0, w, h, mapped.indices};
            return put(whole, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR, local ? &mapped.palette : nullptr, hundredths,
                       error);
        }
        if (m_canvas.empty()) {
            // The first frame, whole; what it shows stays under the later ones.
            m_canvas = mapped.indices;
            std::replace(m_canvas.begin(), m_canvas.end(), uint8_t(m_unchanged), uint8_t(0));
            Patch whole{0, 0, w, h, m_canvas};
            return put(whole, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, nullptr, hundredths, error);
        }
        return putChanges(mapped.indices, hundredths, error);
    }
    bool finish(QString* error) override
    {
        int code = 0;
        GifFileType* gif = std::exchange(m_gif, nullptr);
        return EGifCloseFile(gif, &code) == GIF_OK || fail(error, QString::fromUtf8(GifErrorString(code)));
    }

private:
    static bool fail(QString* error, const QString& text)
    {
        *error = text;
        return false;
    }

    bool put(const Patch& patch, int disposal, int transparent, const QList<uint32_t>* palette, int hundredths,
             QString* error)
    {
        GraphicsControlBlock control{disposal, false, hundredths, transparent};
        GifByteType bytes[4];
        EGifGCBToExtension(&control, bytes);
        ColorMapObject* map = palette ? colourMap(*palette) : nullptr;
        bool ok = EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, bytes) == GIF_OK &&
                  EGifPutImageDesc(m_gif, patch.x, patch.y, patch.width, patch.height, false, map) == GIF_OK;
        GifFreeMapObject(map);
        for (int y = 0; ok && y < patch.height; ++y)
            ok = EGifPutLine(m_gif, const_cast<GifPixelType*>(patch.indices.data()) + size_t(y) * size_t(patch.width),
                             patch.width) == GIF_OK;
        return ok || fail(error, QString::fromUtf8(GifErrorString(m_gif->Error)));
    }

    // The frame over the canvas: the rectangle of what it changes, stored
    // opaque or with the unchanged pixels in it transparent, the smaller.
    bool putChanges(const std::vector<uint8_t>& indices, int hundredths, QString* error)
    {
        const auto unchanged = uint8_t(m_unchanged);
        int left = m_width, top = m_height, right = -1, bottom = -1;
        std::vector<uint8_t> shown(indices.size());
        for (int y = 0; y < m_height; ++y) {
            const size_t row = size_t(y) * size_t(m_width);
            for (int x = 0; x < m_width; ++x) {
                const uint8_t index = indices[row + size_t(x)];
                const uint8_t now = index == unchanged ? m_canvas[row + size_t(x)] : index;
                shown[row + size_t(x)] = now;
                if (now != m_canvas[row + size_t(x)]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            // Nothing changed: one transparent pixel keeps the frame and its delay.
            Patch still{0, 0, 1, 1, {unchanged}};
            return put(still, DISPOSE_DO_NOT, m_unchanged, nullptr, hundredths, error);
        }
        Patch opaque{left, top, right - left + 1, bottom - top + 1, {}};
        Patch holes = opaque;
        opaque.indices.reserve(size_t(opaque.width) * size_t(opaque.height));
        holes.indices.reserve(opaque.indices.capacity());
        bool anyHole = false;
        for (int y = top; y <= bottom; ++y) {
            const size_t row = size_t(y) * size_t(m_width);
            for (int x = left; x <= right; ++x) {
                const uint8_t now = shown[row + size_t(x)];
                const bool same = now == m_canvas[row + size_t(x)];
                anyHole = anyHole || same;
                opaque.indices.push_back(now);
                holes.indices.push_back(same ? unchanged : now);
            }
        }
        const bool transparent = anyHole && compressedSize(holes) < compressedSize(opaque);
        m_canvas = std::move(shown);
        return put(transparent ? holes : opaque, DISPOSE_DO_NOT, transparent ? m_unchanged : NO_TRANSPARENT_COLOR,
                   nullptr, hundredths, error);
    }

    QList<uint32_t> m_shared;
    int m_unchanged = -1;
    GifFileType* m_gif = nullptr;
    int m_width = 0;
    int m_height = 0;
    // What the animation shows after the frames written so far.
    std::vector<uint8_t> m_canvas;
};

}  // namespace

std::unique_ptr<AnimationWriter> makeGifWriter(QList<uint32_t> shared, int unchanged)
{
    return std::make_unique<GifWriter>(std::move(shared), unchanged);
}

}  // namespace AnimationExport
