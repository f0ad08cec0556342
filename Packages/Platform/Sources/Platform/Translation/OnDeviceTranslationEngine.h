#pragma once
// The translation engine that runs on this machine: apertium, run as a
// program with its language pairs from the distribution's packages.
namespace Platform::OnDeviceTranslationEngine {

// Whether the engine is installed: its program is found on the PATH. Which
// language pairs it has is another question.
bool isInstalled();

}  // namespace Platform::OnDeviceTranslationEngine
