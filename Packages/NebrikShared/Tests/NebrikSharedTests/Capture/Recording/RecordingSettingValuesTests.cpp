// The raw values of the capture toolkit's settings enumerations, stored in the
// settings record.
#include "NebrikShared/Capture/CaptureCard/CaptureCardCorner.h"
#include "NebrikShared/Capture/Recording/AudioRecordingQuality.h"
#include "NebrikShared/Capture/Recording/RecordingCameraBackground.h"
#include "NebrikShared/Capture/Recording/RecordingCameraQuality.h"
#include "NebrikShared/Capture/Recording/RecordingCameraShape.h"
#include "TestSupport/RawValues.h"

#include <gtest/gtest.h>

using namespace NebrikShared;

TEST(RecordingSettingValues, RawValuesInCaseOrder)
{
    using TestSupport::expectRawValues;
    expectRawValues<RecordingCameraShape>({"circle", "square", "wide", "classic"});
    expectRawValues<RecordingCameraBackground>({"none", "blur", "remove"});
    expectRawValues<RecordingCameraQuality>({"hd720", "hd1080"});
    expectRawValues<AudioRecordingQuality>({"voice", "standard", "high"});
    expectRawValues<CaptureCardCorner>({"bottomRight", "bottomLeft", "topRight", "topLeft"});
}
