#pragma once
// What a StickerBoardController works with, handed to it whole at construction.
#include "StiktoApp/Board/StickerBoardCodec.h"

#include <QString>
#include <functional>

namespace NebrikShared {
class PinnedImageManager;
}
namespace Platform {
class Scheduler;
class ScreenList;
}  // namespace Platform

namespace StiktoApp {

class LockedPathSet;
class StickerBoardStore;

struct StickerBoardCollaborators {
    NebrikShared::PinnedImageManager& stickers;
    StickerBoardStore& store;
    LockedPathSet& referencedPaths;
    Platform::Scheduler& scheduler;
    Platform::ScreenList& screens;
    // The payload of a file-backed record (main thread).
    StickerBoardCodec::ResolveFile resolveFile;
    // Told what is being restored that may crash the program, and when that
    // is over (any thread).
    std::function<void(const QString&)> progress = [](const QString&) {};
    std::function<void()> progressEnded = [] {};
    // The same for a card's picture restored when clicked: a work of its own,
    // whose end leaves the restore's detail (and any other) in hand.
    std::function<void(const QString&)> cardProgress = [](const QString&) {};
    std::function<void()> cardProgressEnded = [] {};
};

}  // namespace StiktoApp
