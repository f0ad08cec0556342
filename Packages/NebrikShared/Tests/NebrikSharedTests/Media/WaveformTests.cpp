// Waveforms: the bounded peak buckets, fitting levels to a width, bar heights,
// and the loader over real files decoded by the FFmpeg module.
#include "NebrikShared/Capture/Recording/AudioWaveformLoader.h"
#include "NebrikShared/Capture/Recording/UI/WaveformView.h"
#include "NebrikShared/Capture/Recording/WaveformAccumulator.h"
#include "TestSupport/TestSupport.h"

#include <QDataStream>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace NebrikShared;

namespace {

// A 16-bit mono PCM WAV of a 250 Hz tone; `level(second)` gives its amplitude
// for each second.
QByteArray wav(int seconds, const std::function<double(int)>& level, int rate = 8000)
{
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (int s = 0; s < seconds; ++s) {
        const double amplitude = level(s) * 32767;
        for (int i = 0; i < rate; ++i)
            out << qint16(std::lround(amplitude * std::sin(2 * M_PI * 250 * i / rate)));
    }
    QByteArray file;
    QDataStream header(&file, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    header.writeRawData("RIFF", 4);
    header << quint32(36 + samples.size());
    header.writeRawData("WAVEfmt ", 8);
    header << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
           << quint16(16);
    header.writeRawData("data", 4);
    header << quint32(samples.size());
    return file + samples;
}

}  // namespace

TEST(WaveformAccumulator, FoldsPairsIntoTheirPeakWhenFullAndClampsLevels)
{
    EXPECT_EQ(WaveformAccumulator(0).capacity(), 2);

    WaveformAccumulator two(2);
    two.add(0.1f);
    two.add(0.5f);
    EXPECT_EQ(two.samples(), QList<float>{0.5f});
    two.add(0.2f);
    // A partial bucket shows, and the accumulator is not empty with only it.
    EXPECT_EQ(two.samples(), (QList<float>{0.5f, 0.2f}));
    two.add(0.3f);
    EXPECT_EQ(two.samples(), QList<float>{0.5f});
    // Four levels per bucket now: three more stay pending.
    two.add(1.7f);
    two.add(-0.3f);
    EXPECT_EQ(two.samples(), (QList<float>{0.5f, 1.0f}));

    WaveformAccumulator full;
    for (int i = 0; i < 240; ++i)
        full.add(float(i) / 240);
    EXPECT_EQ(full.samples().size(), 120);
    for (int i = 0; i < 100000; ++i)
        full.add(0.5f);
    EXPECT_LE(full.samples().size(), 240);
    EXPECT_GE(full.samples().size(), 120);
}

TEST(WaveformAccumulator, EmptyAndSilentAreToldApart)
{
    WaveformAccumulator accumulator(4);
    EXPECT_TRUE(accumulator.isEmpty());
    EXPECT_FALSE(accumulator.isSilent());
    accumulator.add(0.001f);
    EXPECT_FALSE(accumulator.isEmpty());
    EXPECT_TRUE(accumulator.isSilent());
    accumulator.add(0.0011f);
    EXPECT_FALSE(accumulator.isSilent());
}

TEST(WaveformView, ResamplesToTheBarsThatFitEachTheLargestOfItsRange)
{
    const QList<float> ten{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    // 7 bars over the ranges 0..1, 1..2, 2..4, 4..5, 5..7, 7..8, 8..10.
    EXPECT_EQ(WaveformView::resample(ten, 20, 2, 1), (QList<float>{0.0f, 0.1f, 0.3f, 0.4f, 0.6f, 0.7f, 0.9f}));
    const struct {
        QList<float> input;
        double width, barWidth;
        QList<float> expected;
    } cases[] = {
        {ten, 1, 2, {0.9f}}, {{0.4f}, 1, 2, {0.4f}}, {ten, 0, 2, {}},
        {ten, 20, 0, {}},    {{}, 20, 2, {}},        {{0.2f, 0.3f}, 300, 2, {0.2f, 0.3f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveformView::resample(c.input, c.width, c.barWidth, 1), c.expected) << c.width << " " << c.barWidth;
}

TEST(WaveformView, BarsRiseWithTheSquareRootAndNeverVanish)
{
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(0, 40), 2);
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(0.25f, 40), 20);
    EXPECT_DOUBLE_EQ(WaveformView::barHeight(3, 40), 40);
}

TEST(AudioWaveformLoader, ReadsTheFirstTenMinutesOfAFileAsAbsolutePeaks)
{
    QTemporaryDir folder;
    // Quiet for ten minutes, then full scale: only the quiet part is read.
    const QString path = folder.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(TestSupport::writeFile(path, wav(1200, [](int s) { return s < 600 ? 0.25 : 1.0; })));
    const std::atomic<bool> go{false};
    const auto result = AudioWaveformLoader::waveform(path, go);
    ASSERT_TRUE(result.levels);
    EXPECT_GE(result.levels->size(), 120);
    EXPECT_LE(result.levels->size(), 240);
    for (float level : *result.levels)
        EXPECT_NEAR(level, 0.25, 0.01);
}

TEST(AudioWaveformLoader, KeepsTheShapeOfTheSoundInOrder)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("steps.wav"));
    // Silence, then loud, at CD rate so that resampling is exercised.
    ASSERT_TRUE(TestSupport::writeFile(path, wav(
                                                 4, [](int s) { return s < 2 ? 0.0 : 0.8; }, 44100)));
    const std::atomic<bool> go{false};
    const auto levels = AudioWaveformLoader::waveform(path, go).levels;
    ASSERT_TRUE(levels);
    ASSERT_GE(levels->size(), 30);
    EXPECT_LT(levels->first(), 0.01);
    EXPECT_NEAR(levels->last(), 0.8, 0.05);
}

TEST(AudioWaveformLoader, MissingUnreadableAndCancelledFilesGiveNoLevels)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.wav"));
    ASSERT_TRUE(TestSupport::writeFile(text, "just some words, not sound"));
    const QString sound = folder.filePath(QStringLiteral("sound.wav"));
    ASSERT_TRUE(TestSupport::writeFile(sound, wav(2, [](int) { return 0.5; })));
    const std::atomic<bool> go{false};
    const std::atomic<bool> stop{true};

    const auto missing = AudioWaveformLoader::waveform(folder.filePath(QStringLiteral("gone.wav")), go);
    EXPECT_FALSE(missing.levels);
    EXPECT_EQ(missing.failure, AudioWaveformLoader::Failure::unreadable);
    EXPECT_FALSE(AudioWaveformLoader::waveform(text, go).levels);
    EXPECT_FALSE(AudioWaveformLoader::waveform(folder.path(), go).levels);
    const auto cancelled = AudioWaveformLoader::waveform(sound, stop);
    EXPECT_FALSE(cancelled.levels);
    EXPECT_EQ(cancelled.failure, AudioWaveformLoader::Failure::cancelled);
}

TEST(AudioWaveformLoader, AFileWithoutSoundHasNoWaveform)
{
    QTemporaryDir folder;
    const QString video = folder.filePath(QStringLiteral("silent.mp4"));
    const auto made = TestSupport::run(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i",
                                                                  "color=c=red:s=32x32:d=1", "-an", video});
    if (made.exitCode != 0)
        GTEST_SKIP() << "no ffmpeg to make a video";
    const std::atomic<bool> go{false};
    const auto result = AudioWaveformLoader::waveform(video, go);
    EXPECT_FALSE(result.levels);
    EXPECT_FALSE(result.failure);
}
