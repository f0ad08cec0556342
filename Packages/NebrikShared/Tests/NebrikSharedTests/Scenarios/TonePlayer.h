#pragma once
// A sine tone played into a sink of the test's own PulseAudio server, as a
// person's speakers or microphone would carry it.
#include "CaptureHarnessProcess.h"
#include "TestSupport/NullSinkServer.h"

#include <gtest/gtest.h>
#include <memory>

namespace CaptureScenario {

// `seconds` of `frequency` Hz at half volume into `device`, made by sox as a
// WAV in `folder` and played by paplay; playing while the Program lives.
inline std::unique_ptr<Program> playTone(const TestSupport::NullSinkServer& sound, const QString& folder,
                                         double frequency, double seconds, const QString& device = "stikto_null")
{
    const QString wav = folder + QStringLiteral("/tone-%1.wav").arg(frequency);
    const auto made = TestSupport::run("sox", {"-n", "-r", "48000", "-c", "2", wav, "synth", QString::number(seconds),
                                               "sine", QString::number(frequency), "vol", "0.5"});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    auto player = std::make_unique<Program>(QStringList{"PULSE_SERVER=" + sound.server()});
    player->start("paplay", {"--device=" + device, wav});
    return player;
}

}  // namespace CaptureScenario
