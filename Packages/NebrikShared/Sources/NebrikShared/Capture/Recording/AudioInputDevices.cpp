#include "NebrikShared/Capture/Recording/AudioInputDevices.h"

#include "Platform/Recording/RecordingModuleLoader.h"

#include <QDebug>

namespace NebrikShared::AudioInputDevices {

QList<std::pair<QString, QString>> availableMicrophones()
{
    const auto* module = Platform::Recording::entryPoints();
    if (!module)
        return {};
    QString error;
    QList<std::pair<QString, QString>> list;
    for (const auto& [name, description] : module->listMicrophones(&error))
        list.append({name, description});
    if (!error.isEmpty())
        qWarning().noquote() << "microphones:" << error;
    return list;
}

}  // namespace NebrikShared::AudioInputDevices
