#pragma once
// The writers of animated pictures: GIF through giflib (here), APNG through
// libavcodec (AnimationExport.cpp). Each takes the mapped frames in order.
#include "Platform/Recording/RecordingModule.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace AnimationExport {

// One mapped frame, ready to write.
struct Mapped {
    std::shared_ptr<const Platform::Recording::AnimationFrame> frame;
    std::vector<uint8_t> indices;
    QList<uint32_t> palette;
};

class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    virtual bool open(const QString& path, int width, int height, QString* error) = 0;
    virtual bool write(const Mapped& frame, double delay, QString* error) = 0;
    virtual bool finish(QString* error) = 0;
};

// `shared`: the global colour map (empty: each frame has its own).
// `unchanged`: the index of pixels the frame before shows (see
// AnimationSettings::unchangedIndex); -1: every frame whole.
std::unique_ptr<AnimationWriter> makeGifWriter(QList<uint32_t> shared, int unchanged);

}  // namespace AnimationExport
