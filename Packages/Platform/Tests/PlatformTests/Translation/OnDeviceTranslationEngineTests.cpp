// The engine against apertium as a process: the real one that setup installs
// (Spanish and English), and a stand-in of our own that fails in each way a
// pair can, hangs with a pipeline behind it, and records its arguments.
#include "Platform/Translation/OnDeviceTranslationEngine.h"
#include "TestSupport/FakeApertium.h"
#include "TestSupport/TestSupport.h"

#include <QStandardPaths>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace Platform;
namespace Engine = Platform::OnDeviceTranslationEngine;
using End = Engine::BatchOutcome::End;
using TestSupport::FakeApertium;

// A process start on a loaded two-core machine.
constexpr int kProcessTimeoutMs = 30000;

TEST(OnDeviceTranslationEngine, TheRealApertiumTranslatesABatchWithABlankTextEchoed)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("apertium").isEmpty()) << "scripts/setup installs apertium";
    EXPECT_EQ(Engine::status("es", "en"), Engine::PackStatus::installed);
    EXPECT_EQ(Engine::mode("es", "en"), QStringLiteral("spa-eng"));
    EXPECT_EQ(Engine::mode("en", "es"), QStringLiteral("eng-spa"));
    EXPECT_EQ(Engine::status("en", "de"), Engine::PackStatus::unsupported);

    const Engine::BatchOutcome outcome =
        Engine::translate("spa-eng", {"El perro come.", "  \n ", "Hola & adiós <amigo>.\nBuenos días."}, {});
    ASSERT_EQ(outcome.end, End::translated) << outcome.failure.toStdString();
    ASSERT_EQ(outcome.translations.size(), 3);
    EXPECT_EQ(outcome.translations[0], QStringLiteral("The dog eats."));
    EXPECT_EQ(outcome.translations[1], QStringLiteral("  \n "));
    EXPECT_TRUE(outcome.translations[2].contains(QStringLiteral("&"))) << outcome.translations[2].toStdString();
    EXPECT_TRUE(outcome.translations[2].contains(QStringLiteral("<"))) << outcome.translations[2].toStdString();
    EXPECT_TRUE(outcome.translations[2].contains(QLatin1Char('\n'))) << outcome.translations[2].toStdString();
    EXPECT_TRUE(outcome.translations[2].contains(QStringLiteral("Good morning")))
        << outcome.translations[2].toStdString();
}

TEST(OnDeviceTranslationEngine, ModesAreListedBesideTheProgramOnThePathAndAgainWhenTheFolderChanges)
{
    FakeApertium fake;
    EXPECT_EQ(Engine::program(), fake.program());
    EXPECT_EQ(Engine::modesFolder(Engine::program()), fake.modesFolder());
    EXPECT_EQ(Engine::listedModes(), (QStringList{"eng-spa", "spa-eng", "spa-eng_US"}));
    EXPECT_EQ(Engine::status("fr", "es"), Engine::PackStatus::downloadable);
    EXPECT_EQ(Engine::package("fr", "es"), QStringLiteral("apertium-fr-es"));

    fake.addMode("fr-es");
    EXPECT_EQ(Engine::status("fr", "es"), Engine::PackStatus::installed);
    EXPECT_EQ(Engine::mode("fr", "es"), QStringLiteral("fr-es"));
}

TEST(OnDeviceTranslationEngine, OneProcessTranslatesTheBatchWithFixedOptionsAndTheModeLast)
{
    FakeApertium fake;
    const Engine::BatchOutcome outcome = Engine::translate("eng-spa", {"one", "", "two\nlines", "a<b"}, {});
    ASSERT_EQ(outcome.end, End::translated) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.translations, (QStringList{"T:one", "", "T:two\nlines", "T:a<b"}));
    EXPECT_EQ(fake.recordedArguments(), (QList<QStringList>{{"-u", "-f", "html", "eng-spa"}}));
}

TEST(OnDeviceTranslationEngine, OnlyAListedModeIsEverHandedToTheProgram)
{
    FakeApertium fake;
    for (const char* mode : {"-d/some/folder", "../eng-spa", "eng-deu", "", "spa-eng;true"}) {
        const Engine::BatchOutcome outcome = Engine::translate(mode, {"text"}, {});
        EXPECT_EQ(outcome.end, End::failed) << mode;
    }
    EXPECT_TRUE(fake.recordedArguments().isEmpty());
}

TEST(OnDeviceTranslationEngine, EveryWayAPairFailsIsAFailureNeverATranslation)
{
    struct Case {
        const char* behaviour;
        const char* failureHolds;
    };
    for (const Case& c :
         {Case{.behaviour = "fail", .failureHolds = "the pair is broken"},
          Case{.behaviour = "empty", .failureHolds = "0 of 2"}, Case{.behaviour = "segv", .failureHolds = "crashed"}}) {
        FakeApertium fake;
        fake.setBehaviour(c.behaviour);
        const Engine::BatchOutcome outcome = Engine::translate("spa-eng", {"uno", "dos"}, {});
        EXPECT_EQ(outcome.end, End::failed) << c.behaviour;
        EXPECT_TRUE(outcome.translations.isEmpty()) << c.behaviour;
        EXPECT_TRUE(outcome.failure.contains(QString::fromLatin1(c.failureHolds)))
            << c.behaviour << ": " << outcome.failure.toStdString();
    }
}

TEST(OnDeviceTranslationEngine, WhatTheProgramSaysComesBackPrintableAndShort)
{
    FakeApertium fake;
    fake.setBehaviour("noisy");
    const Engine::BatchOutcome outcome = Engine::translate("spa-eng", {"uno"}, {});
    EXPECT_EQ(outcome.end, End::failed);
    // Escapes, controls and invalid bytes shown, never acting; the length bounded.
    EXPECT_TRUE(
        outcome.failure.startsWith(QString::fromUtf8("Error:\u241B[2J\u241B[31m red tab\u2401\uFFFD\uFFFD evil zzz")))
        << outcome.failure.toStdString();
    EXPECT_LE(outcome.failure.size(), 400);
    EXPECT_TRUE(outcome.failure.endsWith(QChar(0x2026)));
    for (const QChar c : outcome.failure)
        EXPECT_TRUE(c.isPrint()) << std::hex << int(c.unicode());
}

TEST(OnDeviceTranslationEngine, OutputThatIsNoTextIsLeftOutAndTheStatusSaysWhatHappened)
{
    struct Case {
        const char* behaviour;
        const char* failure;
    };
    for (const Case& c : {Case{.behaviour = "binary", .failure = "apertium exited with status 3"},
                          Case{.behaviour = "binaryWithWords", .failure = "Error: no such pair"}}) {
        FakeApertium fake;
        fake.setBehaviour(c.behaviour);
        const Engine::BatchOutcome outcome = Engine::translate("spa-eng", {"uno"}, {});
        EXPECT_EQ(outcome.end, End::failed) << c.behaviour;
        EXPECT_EQ(outcome.failure, QString::fromLatin1(c.failure)) << c.behaviour;
    }
}

TEST(OnDeviceTranslationEngine, ABatchOfBlankTextsStartsNoProcess)
{
    FakeApertium fake;
    const Engine::BatchOutcome outcome = Engine::translate("spa-eng", {" ", "\n"}, {});
    EXPECT_EQ(outcome.end, End::translated);
    EXPECT_EQ(outcome.translations, (QStringList{" ", "\n"}));
    EXPECT_TRUE(fake.recordedArguments().isEmpty());
}

TEST(OnDeviceTranslationEngine, CancellingEndsTheWholeProcessGroupEvenWhenItIgnoresSigterm)
{
    for (const char* behaviour : {"hang", "stubborn"}) {
        FakeApertium fake;
        fake.setBehaviour(behaviour);
        std::stop_source stop;
        std::optional<Engine::BatchOutcome> outcome;
        std::thread worker([&] { outcome = Engine::translate("spa-eng", {"uno"}, stop.get_token()); });
        // The wrapper and its two children are up.
        const bool started = TestSupport::waitUntil([&] { return fake.group().has_value(); }, kProcessTimeoutMs);
        if (started) {
            EXPECT_GE(TestSupport::livingProcessesOfGroup(*fake.group()).size(), 3) << behaviour;
        }
        stop.request_stop();
        worker.join();
        ASSERT_TRUE(started) << behaviour;
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->end, End::cancelled) << behaviour;
        const qint64 group = *fake.group();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return TestSupport::livingProcessesOfGroup(group).isEmpty(); },
                                           kProcessTimeoutMs))
            << behaviour;
    }
}

TEST(OnDeviceTranslationEngine, ACallCancelledBeforeItStartsRunsNothing)
{
    FakeApertium fake;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(Engine::translate("spa-eng", {"uno"}, stop.get_token()).end, End::cancelled);
    EXPECT_TRUE(fake.recordedArguments().isEmpty());
}

}  // namespace
