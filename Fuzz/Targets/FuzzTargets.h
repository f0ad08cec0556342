#pragma once
// The fuzz targets: one function per decoder of outside input. Each takes any
// bytes, feeds them to the decoder and checks what must hold for every input
// (round trips, documented limits); a broken property goes to Fuzz::require.
// Sanitizers report memory faults and undefined behaviour on their own.
//
// A target keeps no state between calls beyond its scratch folder, so the same
// input always gives the same verdict in the fuzzer and in the replay test.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Fuzz {

using TargetFunction = int (*)(const std::uint8_t* data, std::size_t size);

// Pasteboard contents as other programs offer them: MIME types and their bytes,
// turned into representations and into a captured clip.
int fuzzClipboard(const std::uint8_t* data, std::size_t size);
// Colour notations in clip texts.
int fuzzClipColor(const std::uint8_t* data, std::size_t size);
// File paths from file-URL, file-name list and URL flavours.
int fuzzFileURL(const std::uint8_t* data, std::size_t size);
// The JSON codec: parsing, writing back, field readers, dates and UUIDs.
int fuzzJson(const std::uint8_t* data, std::size_t size);
// UTF-8 and UTF-16 plain text, whole and as a cut prefix.
int fuzzPlainText(const std::uint8_t* data, std::size_t size);
// Property lists, binary and XML.
int fuzzPropertyList(const std::uint8_t* data, std::size_t size);
// Stored JSON records and files (clips, categories, rules, policies, the launch
// state, the sticker board, the pin history, the bookmark table).
int fuzzRecords(const std::uint8_t* data, std::size_t size);
// What other programs ask of the application: D-Bus Open and pin requests,
// stikto: URL commands and the program's arguments.
int fuzzRequests(const std::uint8_t* data, std::size_t size);
// The settings records read from a user-defaults file.
int fuzzSettings(const std::uint8_t* data, std::size_t size);
// Files of the desktop and the system: .desktop entries, Exec lines,
// os-release, locale names and file bookmarks.
int fuzzSystemFiles(const std::uint8_t* data, std::size_t size);
// The user-defaults file: load, save, load.
int fuzzUserDefaults(const std::uint8_t* data, std::size_t size);
// Office files (zip archives) and the preview pictures they carry.
int fuzzOfficeZip(const std::uint8_t* data, std::size_t size);
// The code tokenizer over any text.
int fuzzCodeTokens(const std::uint8_t* data, std::size_t size);
// Dropped data and the pin source resolver's decision on it.
int fuzzDrops(const std::uint8_t* data, std::size_t size);
// A stored board record and its asset turned back into a sticker's content.
int fuzzRecordStickers(const std::uint8_t* data, std::size_t size);
// Picture metadata: sizes, orientation, animation, thumbnails.
int fuzzMediaMetadata(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // the folder name under Corpus/ and Crashes/
    TargetFunction function;
};
const std::vector<Target>& targets();

}  // namespace Fuzz
