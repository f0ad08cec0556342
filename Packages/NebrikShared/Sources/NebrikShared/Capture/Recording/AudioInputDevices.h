#pragma once
// The microphones an audio recording can use, by the sound server's source
// name (stored as the chosen device) and description (shown); the monitors of
// outputs are not microphones and are left out. Empty when the recording
// module or the sound server is missing.
#include <QList>
#include <QString>
#include <utility>

namespace NebrikShared::AudioInputDevices {

QList<std::pair<QString, QString>> availableMicrophones();

}  // namespace NebrikShared::AudioInputDevices
