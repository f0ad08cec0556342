#pragma once
// What libstikto-recognition.so exports: one function that answers a table of
// the module's entry points. Shared by the module and its loader only.
#include "Platform/Recognition/TextRecognition.h"

namespace Platform::TextRecognition {

struct ModuleEntryPoints {
    // Raised whenever an entry point changes, so that a stale module is refused.
    int version;
    // Recognises an image prepared for it (opaque, within maxRecognitionSide).
    // languages: data names joined with "+". False on failure.
    // shouldStop(context) is asked now and then; true ends the recognition as
    // a failure.
    bool (*recognize)(const QImage& image, const char* dataFolder, const char* languages, bool languageCorrection,
                      bool (*shouldStop)(const void* context), const void* context, QList<Line>* lines);
    // Reads the QR codes of a prepared image; with includeBinary, also those
    // whose content is no text (their payload is then empty).
    bool (*readQRCodes)(const QImage& image, bool includeBinary, QList<QRCode>* codes);
    // Waits until the engines of every other thread are freed (threads free
    // theirs as they end, which may be after they were joined); false after the
    // timeout.
    bool (*waitForOtherThreadsEngines)(int timeoutMs);
};

inline constexpr int kModuleVersion = 2;
inline constexpr char kModuleBaseName[] = "stikto-recognition";
inline constexpr char kEntryPointsSymbol[] = "stiktoRecognitionEntryPoints";
using EntryPointsFunction = const ModuleEntryPoints* (*)();

}  // namespace Platform::TextRecognition
