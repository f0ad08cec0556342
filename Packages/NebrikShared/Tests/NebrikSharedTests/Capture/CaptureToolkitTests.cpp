// The capture toolkit as a program's root makes it: its parts' shared()
// accessors answer with its own parts while it lives and stop the program
// with a message before one was made and after it went.
#include "NebrikShared/Capture/CaptureBindings/AudioRecording.h"
#include "NebrikShared/Capture/CaptureBindings/Recording.h"
#include "NebrikShared/Capture/CaptureBindings/RegionSessions.h"
#include "NebrikShared/Capture/CaptureBindings/ScrollSessions.h"
#include "NebrikShared/Capture/CaptureCoordinator.h"
#include "NebrikShared/Capture/CaptureCoordinatorBindings.h"
#include "NebrikShared/Capture/CaptureSaveSink.h"
#include "NebrikShared/Capture/CaptureToolkit.h"
#include "NebrikShared/Capture/Kit/CaptureSaveFolder.h"
#include "NebrikShared/Capture/Kit/RecordingHandOff.h"
#include "NebrikShared/Capture/Recording/AudioRecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/RecordingController.h"
#include "NebrikShared/Capture/Recording/RecordingDestination.h"
#include "NebrikShared/Capture/Recording/UI/AudioRecordingHUD.h"
#include "NebrikShared/Capture/Recording/UI/RecordingRegionHandOff.h"
#include "NebrikShared/Capture/Screenshot/RegionScreenshotController.h"
#include "NebrikShared/Capture/Screenshot/UI/RegionInlineStage.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollCaptureController.h"
#include "NebrikShared/Presentation/PresentationController.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(CaptureToolkitDeathTest, ThePartsAreNotAskedForBeforeAToolkitExists)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* message = "was asked for before the composition root made the capture toolkit";
    EXPECT_DEATH(RegionScreenshotController::shared(), message);
    EXPECT_DEATH(ScrollCaptureController::shared(), message);
    EXPECT_DEATH(AudioRecordingController::shared(), message);
    EXPECT_DEATH(AudioRecordingHUD::shared(), message);
    EXPECT_DEATH(PresentationController::shared(), message);
    EXPECT_DEATH(RegionInlineStageServices::shared(), message);
}

TEST(CaptureToolkitDeathTest, TheAccessorsAnswerWithTheToolkitsPartsWhileItLives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Platform::UserDefaults defaults;
    CaptureToolkitServices services = CaptureToolkitServices::system();
    services.defaults = &defaults;
    {
        CaptureToolkit toolkit(services);
        EXPECT_EQ(&RegionScreenshotController::shared(), &toolkit.regions());
        EXPECT_EQ(&ScrollCaptureController::shared(), &toolkit.scroll());
        EXPECT_EQ(&AudioRecordingController::shared(), &toolkit.audio());
        EXPECT_EQ(&AudioRecordingHUD::shared(), &toolkit.audioHUD());
        EXPECT_EQ(&PresentationController::shared(), &toolkit.presentation());
        EXPECT_EQ(&RegionInlineStageServices::shared(), &toolkit.stage());
        EXPECT_EQ(toolkit.stage().defaults, &defaults) << "the stages take the toolkit's services";
        EXPECT_EQ(toolkit.recordingServices().presentation, &toolkit.presentation());
        // The region sessions arm recordings through the toolkit's own hand-off,
        // which records on the toolkit's own controller.
        EXPECT_EQ(toolkit.recordingHandOff().recorder(), &toolkit.recording());
        EXPECT_DEATH(CaptureToolkit second(services), "a second capture toolkit");
    }
    EXPECT_DEATH(RegionScreenshotController::shared(), "before the composition root made the capture toolkit");
}

TEST(CaptureToolkit, TheRegionSessionsArmRecordingsWithABarOverTheToolkitsDefaults)
{
    Platform::UserDefaults defaults;
    RecordingFormats::savePreferred(RecordingFormat::gif, defaults);
    defaults.set(RecordingArmedModel::pinAfterGIFKey, true);
    CaptureToolkitServices services = CaptureToolkitServices::system();
    services.defaults = &defaults;
    CaptureToolkit toolkit(services);
    RecordingRegionHandOff& handOff = toolkit.recordingHandOff();
    EXPECT_EQ(handOff.recorder(), &toolkit.recording()) << "a region armed with Ctrl+R records on the toolkit's own";
    EXPECT_EQ(handOff.armedFormat(), RecordingFormat::mp4) << "no bar yet: the default";
    EXPECT_FALSE(handOff.armedPinAfterGIF());

    QWidget region;
    QWidget* bar = handOff.makeArmedBar({}, &region);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->parentWidget(), &region);
    EXPECT_EQ(handOff.armedFormat(), RecordingFormat::gif)
        << "the bar holds the options stored in the toolkit's defaults";
    EXPECT_TRUE(handOff.armedPinAfterGIF());

    // The program may still take the recorder back, or give another.
    handOff.setRecorder(nullptr);
    EXPECT_EQ(handOff.recorder(), nullptr);
}

TEST(CaptureToolkit, ItsCoordinatorRunsOverItsOwnPartsAndACaptureReachesTheSinksDeliveries)
{
    Platform::UserDefaults defaults;
    QTemporaryDir folder;
    ASSERT_TRUE(CaptureSaveFolder::captures().setFolder(folder.path(), defaults));
    CaptureToolkitServices services = CaptureToolkitServices::system();
    services.defaults = &defaults;
    CaptureToolkit toolkit(services);
    CaptureCoordinator& coordinator = toolkit.coordinator();
    EXPECT_EQ(&coordinator.sink(), &toolkit.sink());
    const CaptureCoordinatorServices& made = coordinator.services();
    EXPECT_EQ(made.regions, &toolkit.regionSessions());
    EXPECT_EQ(made.scroll, &toolkit.scrollSessions());
    EXPECT_EQ(made.cards, &toolkit.cardStack());
    EXPECT_EQ(made.defaults, &defaults);
    // The coordinator records through the toolkit's own controllers.
    EXPECT_EQ(made.recording, &toolkit.recordingPort());
    EXPECT_EQ(made.audio, &toolkit.audioPort());
    EXPECT_EQ(made.recording->state(), CapturePorts::RecordingState::idle);
    EXPECT_FALSE(toolkit.recording().isRecording());
    EXPECT_EQ(toolkit.recordingHandOff().recorder(), &toolkit.recording())
        << "the recording controller the toolkit owns is the region sessions' recorder";
    EXPECT_NE(made.audioHUD, nullptr);
    EXPECT_NE(made.presentation, nullptr);
    EXPECT_EQ(made.translationCards, nullptr) << "no translation services, no translation cards";
    EXPECT_EQ(toolkit.translationCards(), nullptr);

    // A region saved through the coordinator: every listener of the sink has it, once, complete.
    QImage picture(13, 7, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QList<CaptureDelivery> first, second;
    QObject::connect(&toolkit.sink(), &CaptureSaveSink::delivered, [&](const CaptureDelivery& d) { first << d; });
    QObject::connect(&toolkit.sink(), &CaptureSaveSink::delivered, [&](const CaptureDelivery& d) { second << d; });
    coordinator.applyAnnotationResult(AnnotationFinished{png, AnnotationAction::save, picture}, QRectF(3, 4, 13, 7),
                                      true, std::nullopt);
    QDeadlineTimer deadline(30000);
    while (first.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first.first().imageData(), png);
    ASSERT_TRUE(first.first().filePath);
    EXPECT_TRUE(first.first().filePath->startsWith(folder.path())) << first.first().filePath->toStdString();
    CaptureSaveFolder::captures().reset(defaults);
}
