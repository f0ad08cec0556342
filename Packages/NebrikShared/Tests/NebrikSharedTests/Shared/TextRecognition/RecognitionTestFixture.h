#pragma once
// What the recognition tests share: user defaults of their own (so that the
// recognition languages are the test's), a private home, a folder for the
// images they make, and a wait for results that come back on the main thread.
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Recognition/TextRecognition.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/RecognitionFixtures.h"
#include "TestSupport/TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace RecognitionTest {

// Recognitions on a loaded two-core machine take seconds each.
inline constexpr int kResultTimeoutMs = 120000;

class Fixture : public ::testing::Test {
protected:
    void SetUp() override { Platform::UserDefaults::setStandardForTesting(&defaults); }
    void TearDown() override
    {
        // Nothing of this test may arrive in the next one.
        Platform::TextRecognition::waitForIdleForTesting(kResultTimeoutMs);
        QCoreApplication::sendPostedEvents();
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Renders the lines as a PNG and answers it decoded.
    QImage textImage(const QString& name, const QSize& size,
                     const QList<TestSupport::RecognitionFixtures::TextLine>& lines, int pointSize = 36)
    {
        EXPECT_TRUE(TestSupport::RecognitionFixtures::renderText(path(name), size, lines, pointSize));
        return QImage(path(name));
    }
    static QByteArray pngBytes(const QImage& image) { return TestSupport::pngBytes(image); }
    // Waits until the flag is set by a completion.
    static bool arrives(const bool& flag)
    {
        return TestSupport::waitUntil([&] { return flag; }, kResultTimeoutMs);
    }

    TestSupport::ScopedHome home;
    Platform::UserDefaults defaults;
    QTemporaryDir dir;
};

}  // namespace RecognitionTest
