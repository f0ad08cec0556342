#include "NebrikCore/FileURL/FileURLPathDecoder.h"
#include "NebrikCore/Models/UTI.h"

#include "TestSupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

using Plist = TestSupport::PlistLiteral;
QList<QByteArray> plists(const QList<Plist>& lists)
{
    return TestSupport::plistlib(lists);
}

TEST(FileURLPathDecoderTests, FilesystemPathOfOneText)
{
    using FileURLPathDecoder::filesystemPath;
    struct Case {
        QString text;
        std::optional<QString> expected;
    };
    const QList<Case> cases{
        {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"  file:///tmp/x.png\n", "/tmp/x.png"},
        {QString("file:///tmp/nul.txt") + QChar(0) + QChar(0), "/tmp/nul.txt"},
        {"/file:///tmp/stray.txt", "/tmp/stray.txt"},
        {"file://localhost/etc/hosts", "/etc/hosts"},
        {"file:///tmp/%C3%A9t%C3%A9", QString::fromUtf8("/tmp/\u00e9t\u00e9")},
        {"file:///tmp/double%2520escaped", "/tmp/double escaped"},
        {"file:///tmp/%FF", std::nullopt},  // the escaped bytes are no UTF-8
        {"file:///tmp/a b", std::nullopt},  // a blank is no URL character
        {"/tmp/plain path", "/tmp/plain path"},
        {"/tmp/100%", "/tmp/100%"},  // an escape without two hex digits stays
        {"/tmp/%41%42", "/tmp/AB"},
        // One bad escape keeps the whole text as it came, the good ones too.
        {"/tmp/%41%zz", "/tmp/%41%zz"},
        {"file:///tmp/%2541%25zz", "/tmp/%41%zz"},
        {"https://example.com/a", std::nullopt},
        {"relative/path", std::nullopt},
        {"~/notes.txt", std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {"file://", std::nullopt},
        // A NUL ends a path for the system: what follows it is no extension.
        {"file:///tmp/run.sh%00.pdf", std::nullopt},
        {"/tmp/run.sh%00.pdf", std::nullopt},
        {"file:///tmp/twice%2500.pdf", std::nullopt},
        {QString("/tmp/inner") + QChar(0) + ".pdf", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filesystemPath(c.text), c.expected) << c.text.toStdString();
}

TEST(FileURLPathDecoderTests, ModernFileURLTypeDecidesAlone)
{
    using FileURLPathDecoder::paths;
    // The byte reading and the text reading agree and are merged.
    EXPECT_EQ(paths({{UTI::fileURL, "file:///tmp/a%20b.txt"}}), QStringList{"/tmp/a b.txt"});
    // One representation per file, in order, each path once.
    EXPECT_EQ(paths(
                  {{UTI::fileURL, "file:///tmp/1"}, {UTI::fileURL, "file:///tmp/2"}, {UTI::fileURL, "file:///tmp/1"}}),
              (QStringList{"/tmp/1", "/tmp/2"}));
    // Unreadable file-URL bytes end the search even though a legacy list holds a path.
    const QByteArray legacy = plists({{"['/tmp/legacy']", false}}).first();
    EXPECT_EQ(paths({{UTI::fileURL, "not a url"}, {UTI::filenamesPboardType, legacy}}), QStringList());
    // A trailing line end is no part of the path.
    EXPECT_EQ(paths({{UTI::fileURL, "file:///tmp/line.txt\r\n"}}), QStringList{"/tmp/line.txt"});
    // Two URLs each ended by a NUL, inside other bytes.
    EXPECT_EQ(paths({{UTI::fileURL, QByteArray("junk file:///tmp/one\0file:///tmp/two\0", 37)}}),
              (QStringList{"/tmp/one", "/tmp/two"}));
    EXPECT_EQ(paths({}), QStringList());
    EXPECT_EQ(paths({{UTI::plainText, "/tmp/not-a-file-type"}}), QStringList());
}

TEST(FileURLPathDecoderTests, EveryDecodedPathIsAbsoluteAndWhole)
{
    using FileURLPathDecoder::paths;
    const struct {
        const char* name;
        Representations representations;
        QStringList expected;
    } cases[] = {
        {"relative file URL", {{UTI::fileURL, "file:relative/x.txt"}}, {}},
        {"relative beside absolute",
         {{UTI::fileURL, "file:relative/x.txt"}, {UTI::fileURL, "file:///tmp/kept.txt"}},
         {"/tmp/kept.txt"}},
        {"relative furl flavour", {{UTI::furlPboardType, "file:notes.txt"}}, {}},
        {"escaped NUL", {{UTI::fileURL, "file:///tmp/run.sh%00.pdf"}}, {}},
        {"escaped NUL in a furl flavour", {{UTI::furlPboardType, "file:///tmp/x%00.png"}}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths(c.representations), c.expected) << c.name;
}

TEST(FileURLPathDecoderTests, PropertyListInsideAFileURLIsNotAPathText)
{
    // An XML list in the file-URL type: its text is not read as one path; a URL
    // ended by a NUL is still found, one followed by more XML is not.
    const char raw[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
                       "<string>file:///tmp/kept\0</string><string>file:///tmp/lost</string></array></plist>\n";
    const QByteArray xml(raw, sizeof raw - 1);
    EXPECT_EQ(FileURLPathDecoder::paths({{UTI::fileURL, xml}}), QStringList{"/tmp/kept"});
}

TEST(FileURLPathDecoderTests, LegacyFileNameListsInBothForms)
{
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "xml");
        const QList<QByteArray> lists = plists({
            {"['/tmp/dup', '/tmp/dup\\n', 'relative', 'file:///tmp/url%20form', '']", binary},
            {"['/tmp/a', 1]", binary},
            {"['file:///tmp/apple', '']", binary},
        });
        EXPECT_EQ(FileURLPathDecoder::paths({{UTI::filenamesPboardType, lists[0]}}),
                  (QStringList{"/tmp/dup", "/tmp/url form"}));
        // A list that holds anything but strings contributes nothing.
        EXPECT_EQ(FileURLPathDecoder::paths({{UTI::filenamesPboardType, lists[1]}}), QStringList());
        // The legacy URL type: a URL and an empty string.
        EXPECT_EQ(FileURLPathDecoder::paths({{UTI::appleURLPboardType, lists[2]}}), QStringList{"/tmp/apple"});
    }
}

TEST(FileURLPathDecoderTests, LegacySourcesAreTriedInOrder)
{
    const QList<QByteArray> lists = plists({{"['/tmp/from-names']", true},
                                            {"['file:///tmp/from-apple', '']", true},
                                            {"['/tmp/dyn-list']", false},
                                            {"['/tmp/ignored']", false}});
    const QByteArray names = lists[0];
    const QByteArray apple = lists[1];
    // The file-name list wins over the URL type, the URL type over the furl flavour.
    EXPECT_EQ(FileURLPathDecoder::paths({{UTI::furlPboardType, "file:///tmp/from-furl"},
                                         {UTI::appleURLPboardType, apple},
                                         {UTI::filenamesPboardType, names}}),
              QStringList{"/tmp/from-names"});
    EXPECT_EQ(FileURLPathDecoder::paths(
                  {{UTI::furlPboardType, "file:///tmp/from-furl"}, {UTI::appleURLPboardType, apple}}),
              QStringList{"/tmp/from-apple"});
    EXPECT_EQ(FileURLPathDecoder::paths(
                  {{UTI::furlPboardType, "file:///tmp/from-furl"}, {UTI::filenamesPboardType, "garbage"}}),
              QStringList{"/tmp/from-furl"});
    // Dynamic types wrapping a legacy list, or carrying NUL-ended URLs.
    EXPECT_EQ(FileURLPathDecoder::paths({{"dyn.ah62d4rv4gu8y", lists[2]},
                                         {"dyn.ah62xyz", QByteArray("\x01\x02"
                                                                    "file:///tmp/dyn-url\0tail",
                                                                    26)},
                                         {"dyn.other", lists[3]}}),
              (QStringList{"/tmp/dyn-list", "/tmp/dyn-url"}));
}

}  // namespace
