// The waveform loader over real files decoded by the FFmpeg module.
#include "NebrikShared/Capture/PinnedContent/Audio/AudioWaveformLoader.h"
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
