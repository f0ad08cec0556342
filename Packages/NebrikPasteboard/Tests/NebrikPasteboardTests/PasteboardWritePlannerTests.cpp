// Splitting a clip's representations into pasteboard items for writing back.
#include "NebrikCore/Models/UTI.h"
#include "NebrikPasteboard/PasteboardWritePlanner.h"
#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TestSupport.h"

#include <QUrl>

#include <gtest/gtest.h>

using namespace NebrikCore;
using namespace NebrikPasteboard;

namespace {

using Groups = QList<Representations>;

Representation fileURL(const QString& path)
{
    return {UTI::fileURL, QUrl::fromLocalFile(path).toEncoded()};
}

Representation furl(const QString& path)
{
    return {UTI::furlPboardType, QUrl::fromLocalFile(path).toEncoded()};
}

Representation names(const QStringList& paths)
{
    return {UTI::filenamesPboardType, Platform::PropertyList::writeXmlStringArray(paths).value()};
}

const Representation kText{UTI::plainText, "hello"};
const Representation kImage{UTI::png, "\x89PNG"};
// The legacy URL type: a property list of the URL and a title.
const Representation kAppleURL{UTI::appleURLPboardType,
                               Platform::PropertyList::writeXmlStringArray({"file:///tmp/x%20y.txt", ""}).value()};
const Representation kNotAFile{UTI::furlPboardType, "file:///tmp/elsewhere.txt"};

struct Case {
    const char* name;
    Representations input;
    Groups expected;
};
using TestSupport::PrintTo;

class PlannerTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlannerTest, Groups)
{
    const Case& c = GetParam();
    EXPECT_EQ(PasteboardWritePlanner::itemGroups(c.input), c.expected);
}

const QString kA = QStringLiteral("/tmp/a.txt");
const QString kB = QStringLiteral("/tmp/b c.png");
const QString kC = QStringLiteral("/tmp/ç.pdf");
// A name no XML property list can carry.
const QString control = QStringLiteral("/tmp/a\x01"
                                       "b.txt");

INSTANTIATE_TEST_SUITE_P(
    PasteboardWritePlanner, PlannerTest,
    ::testing::Values(Case{"empty input gives one empty group", {}, {{}}},
                      Case{"content without files stays one item", {kText, kImage}, {{kText, kImage}}},
                      Case{"one file URL stays as it is", {kText, fileURL(kA)}, {{kText, fileURL(kA)}}},
                      Case{"several file URLs: one item each, the list on the first, other types dropped",
                           {kText, fileURL(kA), fileURL(kB), fileURL(kC)},
                           {{fileURL(kA), names({kA, kB, kC})}, {fileURL(kB)}, {fileURL(kC)}}},
                      Case{"a furl flavour joins the file with the same bytes; a stray one is dropped",
                           {fileURL(kA), kNotAFile, fileURL(kB), furl(kB)},
                           {{fileURL(kA), names({kA, kB})}, {fileURL(kB), furl(kB)}}},
                      Case{"two furl flavours of one file: only the first joins",
                           {fileURL(kA), furl(kA), fileURL(kB), furl(kA)},
                           {{fileURL(kA), furl(kA), names({kA, kB})}, {fileURL(kB)}}},
                      Case{"the input's own legacy lists go on the first item, nothing synthesised",
                           {kAppleURL, fileURL(kA), names({kB}), fileURL(kB)},
                           {{fileURL(kA), kAppleURL, names({kB})}, {fileURL(kB)}}},
                      Case{"the same file twice keeps both in the list",
                           {fileURL(kA), fileURL(kA)},
                           {{fileURL(kA), names({kA, kA})}, {fileURL(kA)}}},
                      Case{"a name no list can carry: file URLs alone",
                           {fileURL(control), fileURL(kB)},
                           {{fileURL(control)}, {fileURL(kB)}}},
                      Case{"a legacy list of two paths gains file URLs; its own list joins the first",
                           {names({kA, kB}), kText},
                           {{fileURL(kA), names({kA, kB})}, {fileURL(kB)}}},
                      Case{"one legacy URL and text: file URL, a synthesised list, then the input",
                           {kAppleURL, kText},
                           {{fileURL(QStringLiteral("/tmp/x y.txt")), names({QStringLiteral("/tmp/x y.txt")}),
                             kAppleURL, kText}}},
                      Case{"one path in the input's own list: no second list",
                           {names({kC}), kText},
                           {{fileURL(kC), names({kC}), kText}}},
                      Case{"a furl flavour alone names one file", {furl(kB)}, {{fileURL(kB), names({kB}), furl(kB)}}}));

}  // namespace
