// Every checked-in seed and crash reproducer of the fuzz targets, run through the
// same functions the fuzzer calls, so that a fault the fuzzer once found stays
// fixed in the ordinary test run (and under the sanitizer build's test run).
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>

namespace Fuzz {
// gtest names each case after its target.
void PrintTo(const Target& target, std::ostream* os)
{
    *os << target.name;
}
}  // namespace Fuzz

namespace {

struct BrokenProperty : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void throwBrokenProperty(const char* property)
{
    throw BrokenProperty(property);
}

QString fuzzFolder(const QString& kind, const QString& target)
{
    return TestSupport::sourceDir() + QStringLiteral("/Fuzz/") + kind + u'/' + target;
}

// The inputs of a folder; dot files (.gitkeep) hold none.
QStringList inputFiles(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (!name.startsWith(u'.'))
            files.append(dir.filePath(name));
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<Fuzz::Target> {
protected:
    void SetUp() override { Fuzz::setFailureHandler(throwBrokenProperty); }
    void TearDown() override { Fuzz::setFailureHandler(nullptr); }

    // Runs one input; a broken property or an escaping exception fails the test
    // with the input's name.
    void replay(const QString& label, const QByteArray& input)
    {
        try {
            GetParam().function(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
        } catch (const BrokenProperty& broken) {
            ADD_FAILURE() << label.toStdString() << ": " << broken.what();
        } catch (const std::exception& error) {
            ADD_FAILURE() << label.toStdString() << ": exception " << error.what();
        }
    }

    TestSupport::ScopedHome m_home;
};

TEST_P(FuzzReplay, SeedsAndCrashReproducersPass)
{
    const QString name = QString::fromLatin1(GetParam().name);
    const QStringList seeds = inputFiles(fuzzFolder(QStringLiteral("Corpus"), name));
    EXPECT_FALSE(seeds.isEmpty()) << "no seed corpus for " << GetParam().name;
    // libFuzzer always tries the empty input first.
    replay(QStringLiteral("(empty input)"), QByteArray());
    for (const QString& file : seeds + inputFiles(fuzzFolder(QStringLiteral("Crashes"), name)))
        replay(file, TestSupport::readFile(file));
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(Fuzz::targets()),
                         [](const auto& info) { return std::string(info.param.name); });

// A seed or reproducer folder whose target was renamed would silently stop being
// replayed.
TEST(FuzzFolders, EveryCorpusAndCrashFolderBelongsToATarget)
{
    QStringList names;
    for (const Fuzz::Target& target : Fuzz::targets())
        names.append(QString::fromLatin1(target.name));
    names.sort();
    for (const QString& kind : {QStringLiteral("Corpus"), QStringLiteral("Crashes")}) {
        const QDir dir(TestSupport::sourceDir() + QStringLiteral("/Fuzz/") + kind);
        QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.sort();
        EXPECT_EQ(folders, names) << kind.toStdString();
    }
}

}  // namespace
