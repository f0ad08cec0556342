// The clipboard's MIME representations as type-identified ones and back.
#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/ClipboardRepresentations.h"
#include "Platform/PropertyList/PropertyList.h"

#include <gtest/gtest.h>

using namespace NebrikCore;
using namespace NebrikPasteboard;

using Clip = QList<Platform::PasteboardRepresentation>;

TEST(ClipboardRepresentations, ReadingMapsTypesAndSplitsFileLists)
{
    const Clip clipboard{
        {"text/plain;charset=utf-8", "héllo"},
        {"text/plain", "héllo"},
        {"text/html", "<b>x</b>"},
        {"image/png", "\x89PNG"},
        {"text/uri-list", "file:///tmp/a%20b.txt"},
        {"text/uri-list", "https://example.com/"},
        {"x-special/gnome-copied-files", "cut\nfile:///tmp/one.txt\nhttps://not/a/file\nfile:///tmp/t%C3%BC.png"},
        {"application/x-nspasteboard-source", "com.example.app"},
        {"x-kde-passwordManagerHint", "secret"},
        {"image/bmp", "BM"},
    };
    const Representations read = ClipboardRepresentations::fromClipboard(clipboard);
    ASSERT_EQ(read.size(), clipboard.size());
    EXPECT_EQ(read[0], (Representation{UTI::plainText, "héllo"}));
    EXPECT_EQ(read[1], (Representation{UTI::text, "héllo"}));
    EXPECT_EQ(read[2], (Representation{UTI::html, "<b>x</b>"}));
    EXPECT_EQ(read[3], (Representation{UTI::png, "\x89PNG"}));
    EXPECT_EQ(read[4], (Representation{UTI::fileURL, "file:///tmp/a%20b.txt"}));
    EXPECT_EQ(read[5], (Representation{UTI::url, "https://example.com/"}));
    EXPECT_EQ(read[6].uti, UTI::filenamesPboardType);
    EXPECT_EQ(Platform::PropertyList::readStringArray(read[6].data), (QStringList{"/tmp/one.txt", u"/tmp/tü.png"_qs}));
    EXPECT_EQ(read[7], (Representation{UTI::source, "com.example.app"}));
    EXPECT_EQ(read[8], (Representation{UTI::concealed, "secret"}));
    // Types outside the table keep their MIME name.
    EXPECT_EQ(read[9], (Representation{"image/bmp", "BM"}));
}

TEST(ClipboardRepresentations, WritingOffersPlainTextAndHidesTransientWrites)
{
    const Representations written{
        {UTI::plainText, "note"},
        {UTI::fileURL, "file:///tmp/x.png"},
        {UTI::url, "https://example.com/"},
        {UTI::filenamesPboardType, Platform::PropertyList::writeXmlStringArray({"/tmp/a b.txt"}).value()},
        {UTI::source, "app.nebrik.stikto"},
        {UTI::transient, ""},
        {"public.utf16-plain-text", "no clipboard form"},
    };
    EXPECT_EQ(ClipboardRepresentations::toClipboard(written),
              (Clip{{"text/plain;charset=utf-8", "note"},
                    {"text/plain", "note"},
                    {"text/uri-list", "file:///tmp/x.png"},
                    {"text/uri-list", "https://example.com/"},
                    {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b.txt"},
                    {"application/x-nspasteboard-source", "app.nebrik.stikto"},
                    {"application/x-nspasteboard-transient", ""},
                    {"x-kde-passwordManagerHint", "secret"}}));

    // Generic text is not offered twice; a concealed write carries the hint once.
    EXPECT_EQ(ClipboardRepresentations::toClipboard(
                  {{UTI::plainText, "a"}, {UTI::text, "a"}, {UTI::concealed, ""}, {UTI::transient, ""}}),
              (Clip{{"text/plain;charset=utf-8", "a"},
                    {"text/plain", "a"},
                    {"x-kde-passwordManagerHint", "secret"},
                    {"application/x-nspasteboard-transient", ""}}));
}

TEST(ClipboardRepresentations, CopiedFileNamesComeBackExactly)
{
    // A name read back altered may name another file: "a\x01b.txt" must never
    // become "ab.txt".
    const struct {
        const char* name;
        Clip clipboard;
        QStringList paths;
        QStringList types;
    } cases[] = {
        {"line ends in a property list",
         {{"x-special/gnome-copied-files", "copy\nfile:///tmp/cr%0D%0Alf.txt\nfile:///tmp/lone%0Dcr.txt"}},
         {"/tmp/cr\r\nlf.txt", "/tmp/lone\rcr.txt"},
         {UTI::filenamesPboardType}},
        {"control character as file URLs",
         {{"x-special/gnome-copied-files", "copy\nfile:///tmp/a%01b.txt\nfile:///tmp/plain.txt"}},
         {"/tmp/a\x01"
          "b.txt",
          "/tmp/plain.txt"},
         {UTI::fileURL, UTI::fileURL}},
        {"leading slashes are one",
         {{"x-special/gnome-copied-files", "copy\nfile:////tmp/a.txt\nfile:///%2F%2Ftmp/b.txt"}},
         {"/tmp/a.txt", "/tmp/b.txt"},
         {UTI::filenamesPboardType}},
        {"no path or a relative one names no file",
         {{"x-special/gnome-copied-files", "copy\nfile://%0F\nfile://host\nfile:a.txt\nfile:///tmp/kept.txt"}},
         {"/tmp/kept.txt"},
         {UTI::filenamesPboardType}},
        {"each file once beside the URI list",
         {{"text/uri-list", "file:///tmp/a%01b.txt"},
          {"x-special/gnome-copied-files", "copy\nfile:///tmp/a%01b.txt\nfile:///tmp/esc%1B.txt"}},
         {"/tmp/a\x01"
          "b.txt",
          "/tmp/esc\x1b.txt"},
         {UTI::fileURL, UTI::fileURL}},
    };
    for (const auto& c : cases) {
        const Representations read = ClipboardRepresentations::fromClipboard(c.clipboard);
        QStringList types;
        for (const Representation& r : read)
            types << r.uti;
        EXPECT_EQ(types, c.types) << c.name;
        EXPECT_EQ(FileURLPathDecoder::paths(read), c.paths) << c.name;
    }
}
