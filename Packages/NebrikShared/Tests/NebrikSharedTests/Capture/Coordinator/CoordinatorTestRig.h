#pragma once
// A capture coordinator over fakes: a sink, recording and audio controllers
// and an audio display that log what they are asked, a save panel that
// answers, a manual clock and stickers without a display.
#include "CoordinatorFakes.h"

namespace NebrikShared::CoordinatorTests {

struct Rig {
    explicit Rig(CaptureHost* host = nullptr, decltype(PinnedStickerEnvironment::makeWindow) makeWindow = {})
        : stickers(clock), sink(log), panel(log), regions(log), scroll(log), translationCards(log)
    {
        CaptureCoordinatorServices services;
        services.clock = &clock;
        services.screens = &stickers.screens;
        services.defaults = &stickers.defaults;
        services.savePanel = &panel;
        services.pasteboard = &Platform::Pasteboard::withName(QStringLiteral("coordinator-tests"));
        services.recording = &recording;
        services.audio = &audio;
        services.audioHUD = &hud;
        services.regions = &regions;
        services.scroll = &scroll;
        services.translationCards = &translationCards;
        services.presentation = &presentation;
        services.cards = &cards;
        services.makeCountdown = [this](int seconds) -> std::unique_ptr<Countdown> {
            auto countdown = std::make_unique<FakeCountdown>(log, seconds, clock);
            countdowns.append(countdown.get());
            return countdown;
        };
        services.recognizeText = recognizer.port();
        services.translationUnavailableReason = [] { return QStringLiteral("translate.unavailable.needsKey"); };
        services.translationLog = [this](const QString& line) { diagnostics.append(line); };
        services.translationAvailable = [this] { return translationAvailable; };
        services.toast = [this](const QString& text, double seconds) {
            log.events.append(QStringLiteral("toast %1 %2").arg(text).arg(seconds));
        };
        services.beep = [this] { log.events.append(QStringLiteral("beep")); };
        services.log = [this](const QString& line) { diagnostics.append(line); };
        services.systemLog = [this](const QString& line) { diagnostics.append(line); };
        services.openFile = [this](const QString& path) { log.events.append(QStringLiteral("open ") + path); };
        services.revealFile = [this](const QString& path) { log.events.append(QStringLiteral("reveal ") + path); };
        services.trash = [this](const QString& path, std::function<void(bool)> done) {
            log.events.append(QStringLiteral("trash ") + path);
            done(trashMoves);
        };
        PinnedStickerEnvironment environment = stickers.environment();
        if (makeWindow)
            environment.makeWindow = makeWindow;
        coordinator = std::make_unique<CaptureCoordinator>(
            sink, host, [this] { return settings; }, services, environment);
    }
    ~Rig()
    {
        coordinator.reset();
        StickerTestEnvironment::releaseClosed();
    }

    Platform::ManualScheduler clock;
    StickerTestEnvironment stickers;
    EventLog log;
    FakeSink sink;
    AnsweringPanel panel;
    FakeRecording recording;
    FakeAudio audio;
    FakeHUD hud;
    FakeRegions regions;
    FakeScroll scroll;
    FakeTranslationCards translationCards;
    FakePresentation presentation;
    FakeCards cards;
    FakeRecognizer recognizer;
    QList<FakeCountdown*> countdowns;
    AppSettings settings;
    bool translationAvailable = true;
    bool trashMoves = true;
    QStringList diagnostics;
    std::unique_ptr<CaptureCoordinator> coordinator;
};

}  // namespace NebrikShared::CoordinatorTests
