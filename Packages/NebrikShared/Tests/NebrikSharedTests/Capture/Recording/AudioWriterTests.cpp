// The movie of a sound-alone recording as it is written: which source is the
// clock, what counts towards its length, where each block lands and what is
// left on disk when it ends, over a movie that notes what it is given.
#include "AudioRecordingFakes.h"
#include "NebrikShared/Capture/Recording/AudioRecordingOptions.h"
#include "NebrikShared/Capture/Recording/AudioWriter.h"
#include "NebrikShared/Capture/Recording/RecordingError.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace NebrikShared;
using AudioFakes::Append;

namespace {

struct Block {
    bool system;
    int frames;
    int64_t position;
};

void feed(AudioWriter& writer, const QList<Block>& blocks)
{
    std::vector<float> samples(2 * 4800, 0.1f);
    for (const Block& block : blocks) {
        const AudioWriter::Buffer buffer{samples.data(), block.frames, block.position};
        if (block.system)
            writer.appendSystemAudio(buffer);
        else
            writer.appendMicrophone(buffer);
    }
}

RecordingError::Kind kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RecordingError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no RecordingError";
    return RecordingError::Kind::writerFailed;
}

}  // namespace

TEST(AudioWriter, TheClockSourceStartsTheTimelineAndAloneCountsTowardsTheLength)
{
    struct Case {
        const char* name;
        bool microphone;
        bool system;
        QList<Block> blocks;
        QList<Append> written;
        int64_t appended;
        double duration;
    };
    const QList<Case> cases = {
        {"system before the first microphone block is ignored, never dropped",
         true,
         true,
         {{true, 441, 100},
          {true, 1024, 541},
          {false, 441, 1000},
          {false, 1024, 1441},
          {true, 4800, 1565},
          {false, 4800, 2465}},
         {{0, 441, 0}, {0, 1024, 441}, {1, 4800, 565}, {0, 4800, 1465}},
         3,
         6265.0 / 48000},
        {"system alone runs on its own clock",
         false,
         true,
         {{true, 441, 50}, {true, 1024, 491}, {true, 4800, 1515}},
         {{0, 441, 0}, {0, 1024, 441}, {0, 4800, 1465}},
         3,
         6265.0 / 48000},
        {"sound from before the start is cut from a clock block partly before 0",
         true,
         false,
         {{false, 1024, -200}, {false, 1024, 824}},
         {{0, 824, 0}, {0, 1024, 824}},
         2,
         1848.0 / 48000},
        {"a gap on the clock is part of its length",
         true,
         false,
         {{false, 1024, 0}, {false, 1024, 48000}},
         {{0, 1024, 0}, {0, 1024, 48000}},
         2,
         49024.0 / 48000},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        auto log = std::make_shared<AudioFakes::MovieLog>();
        AudioWriter writer(dir.path() + "/movie.mov", AudioWriterQuality::voice(), c.microphone, c.system,
                           AudioFakes::factory(log));
        EXPECT_EQ(writer.capturedDuration(), 0) << c.name;
        feed(writer, c.blocks);
        EXPECT_EQ(log->appends, c.written) << c.name;
        EXPECT_EQ(writer.appendedPackets(), c.appended) << c.name;
        EXPECT_EQ(writer.droppedPackets(), 0) << c.name;
        EXPECT_DOUBLE_EQ(writer.capturedDuration(), c.duration) << c.name;
        EXPECT_EQ(writer.needsDownmix(), c.microphone && c.system) << c.name;
        EXPECT_EQ(writer.clock(), c.microphone ? AudioWriter::Clock::microphone : AudioWriter::Clock::systemAudio);
    }
}

TEST(AudioWriter, AResumeCutsThePauseOutAndTheOtherSourceWaitsForTheClock)
{
    QTemporaryDir dir;
    auto log = std::make_shared<AudioFakes::MovieLog>();
    AudioWriter writer(dir.path() + "/movie.mov", AudioWriterQuality::high(), true, true, AudioFakes::factory(log));
    feed(writer, {{false, 4800, 960}, {true, 4800, 1000}});
    writer.markResume();
    // Two seconds later; the system block before the microphone's is not placed.
    feed(writer, {{true, 4800, 96960}, {false, 4800, 96960}, {true, 4800, 101760}});
    const QList<Append> expected = {{0, 4800, 0}, {1, 4800, 40}, {0, 4800, 4800}, {1, 4800, 9600}};
    EXPECT_EQ(log->appends, expected);
    EXPECT_DOUBLE_EQ(writer.capturedDuration(), 9600.0 / 48000) << "the file's length is the time shown";
}

TEST(AudioWriter, RefusedBlocksAreDroppedAndNotCounted)
{
    QTemporaryDir dir;
    auto log = std::make_shared<AudioFakes::MovieLog>();
    AudioWriter writer(dir.path() + "/movie.mov", AudioWriterQuality::standard(), true, true, AudioFakes::factory(log));
    feed(writer, {{false, 1024, 0}});
    log->refuseAppends = true;
    feed(writer, {{false, 1024, 1024}, {true, 1024, 1024}});
    EXPECT_EQ(writer.appendedPackets(), 1);
    EXPECT_EQ(writer.droppedPackets(), 2);
    EXPECT_DOUBLE_EQ(writer.capturedDuration(), 1024.0 / 48000);
}

TEST(AudioWriter, WhatIsLeftOnDiskWhenItEnds)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/movie.mov";
    {
        // Only the other source arrived: nothing of the clock, nothing kept.
        auto log = std::make_shared<AudioFakes::MovieLog>();
        AudioWriter writer(path, AudioWriterQuality::voice(), true, true, AudioFakes::factory(log));
        feed(writer, {{true, 1024, 0}});
        EXPECT_EQ(kindOf([&] { writer.finish(); }), RecordingError::Kind::noAudioCaptured);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(log->finished, 0);
    }
    {
        // A failed finish reports the reason; a cancel afterwards still removes the file.
        auto log = std::make_shared<AudioFakes::MovieLog>();
        log->finishError = "No space left on device";
        AudioWriter writer(path, AudioWriterQuality::voice(), true, false, AudioFakes::factory(log));
        feed(writer, {{false, 1024, 0}});
        try {
            writer.finish();
            ADD_FAILURE() << "finished";
        } catch (const RecordingError& error) {
            EXPECT_EQ(error.kind(), RecordingError::Kind::writerFailed);
            EXPECT_EQ(error.description(), "No space left on device");
        }
        EXPECT_TRUE(QFile::exists(path)) << "left as written";
        writer.cancel();
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        auto log = std::make_shared<AudioFakes::MovieLog>();
        AudioWriter writer(path, AudioWriterQuality::voice(), true, false, AudioFakes::factory(log));
        feed(writer, {{false, 1024, 0}});
        writer.finish();
        EXPECT_TRUE(QFile::exists(path));
        writer.cancel();
        EXPECT_FALSE(QFile::exists(path)) << "a cancel after completion removes it too";
    }
}

TEST(AudioWriter, SetupFailures)
{
    QTemporaryDir dir;
    auto log = std::make_shared<AudioFakes::MovieLog>();
    EXPECT_EQ(kindOf([&] { AudioWriter(dir.path() + "/a.mov", {}, false, false, AudioFakes::factory(log)); }),
              RecordingError::Kind::writerSetupFailed);
    EXPECT_FALSE(QFile::exists(dir.path() + "/a.mov"));
    const AudioMovieTracks::Factory refusing = [](const AudioMovieTracks::Settings&, QString* error) {
        *error = "Permission denied";
        return std::unique_ptr<AudioMovieTracks>();
    };
    try {
        AudioWriter(dir.path() + "/b.mov", {}, true, false, refusing);
        ADD_FAILURE() << "made";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.kind(), RecordingError::Kind::writerFailed);
        EXPECT_EQ(error.description(), "Permission denied");
    }
}

TEST(AudioRecordingQualityValues, RawValuesEncoderSettingsAndNames)
{
    struct Case {
        const char* raw;
        AudioRecordingQuality quality;
        AudioWriterQuality writer;
    };
    const Case cases[] = {{"voice", AudioRecordingQuality::voice, {1, 64000}},
                          {"standard", AudioRecordingQuality::standard, {1, 128000}},
                          {"high", AudioRecordingQuality::high, {2, 256000}}};
    QList<AudioRecordingQuality> order;
    for (const Case& c : cases) {
        EXPECT_EQ(fromRaw<AudioRecordingQuality>(QString::fromLatin1(c.raw)), c.quality);
        EXPECT_EQ(toRaw(c.quality), QString::fromLatin1(c.raw));
        EXPECT_EQ(writerQuality(c.quality), c.writer) << c.raw;
        const QString key = QStringLiteral("audio.quality.") + c.raw;
        EXPECT_EQ(localizedName(c.quality), L(key));
        EXPECT_NE(localizedName(c.quality), key) << "a translated name";
        order.append(c.quality);
    }
    EXPECT_EQ(allCases<AudioRecordingQuality>(), order);
    for (const char* other : {"Voice", "HIGH", "", "studio"})
        EXPECT_FALSE(fromRaw<AudioRecordingQuality>(QString::fromLatin1(other))) << other;
}
