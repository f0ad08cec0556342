// Recording a scroll capture to a session folder and reading it back.
#include "NebrikShared/Capture/ScrollCapture/ScrollSessionFixture.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollSessionRecorder.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Json/JsonCodec.h"
#include "ScrollTestDocument.h"
#include "TestSupport/TestSupport.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace NebrikShared;
using Recorder = ScrollSessionRecorder;
using LoadError = ScrollSessionFixture::LoadError;

namespace {

// A generous wait for the recorder's queue on a loaded machine.
constexpr int kQueueTimeoutMs = 60000;

std::optional<Recorder::Meta> readMeta(const QString& folder)
{
    QFile file(folder + "/meta.json");
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return Recorder::Meta::fromJson(Platform::Json::parse(file.readAll()));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder with meta.json listing the given file names, and a good frame-000000.png.
QString sessionListing(const QTemporaryDir& dir, const QStringList& files)
{
    const QString folder = dir.filePath("session");
    QDir().mkpath(folder);
    ScrollTestDocument::page(40, 30, 1).save(folder + "/frame-000000.png");
    ScrollTestDocument::page(40, 30, 2).save(dir.filePath("outside.png"));
    Recorder::Meta meta;
    for (int i = 0; i < files.size(); ++i)
        meta.frames.append({i, 0.5, files[i], "first", 0, 30});
    writeFile(folder + "/meta.json", Platform::Json::write(meta.toJson()));
    return folder;
}

}  // namespace

TEST(ScrollSessionRecorder, RecordsFramesAndWritesTheMetadataEveryTwentyFrames)
{
    const QTemporaryDir dir;
    const QString folder = dir.filePath("a/session");
    std::unique_ptr<Recorder> recorder = Recorder::create(folder);
    ASSERT_TRUE(recorder);
    EXPECT_EQ(TestSupport::fileMode(folder), 0700);
    EXPECT_EQ(TestSupport::fileMode(dir.filePath("a")), 0700);

    const QImage page = ScrollTestDocument::page(120, 400, 3);
    QList<QImage> frames;
    for (int i = 0; i < 25; ++i)
        frames.append(ScrollTestDocument::cut(page, i * 10, i == 3 ? 60 : 50));  // one of another size
    for (int i = 0; i < 19; ++i)
        recorder->record(frames[i], i ? "appended" : "first", i ? 10 : 0, 50 + 10 * i, 2.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(folder + "/frame-000018.png"); }, kQueueTimeoutMs));
    EXPECT_FALSE(QFile::exists(folder + "/meta.json"));

    recorder->record(frames[19], "appended", 10, 240, 1.0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QFile::exists(folder + "/meta.json"); }, kQueueTimeoutMs));
    EXPECT_EQ(readMeta(folder)->frames.size(), 20);

    for (int i = 20; i < 25; ++i)
        recorder->record(frames[i], "noChange", 0, 240, 1.0);
    recorder->finish();
    const Recorder::Meta meta = *readMeta(folder);
    EXPECT_EQ(meta.version, 1);
    EXPECT_EQ(meta.frameWidth, 120);
    EXPECT_EQ(meta.frameHeight, 50);
    EXPECT_EQ(meta.scale, 2.0);
    ASSERT_EQ(meta.frames.size(), 25);
    EXPECT_EQ(meta.frames[0].file, "frame-000000.png");
    EXPECT_EQ(meta.frames[20].file, "frame-000020.png");
    EXPECT_EQ(meta.frames[20].i, 20);
    EXPECT_EQ(meta.frames[1], (Recorder::FrameEntry{1, meta.frames[1].t, "frame-000001.png", "appended", 10, 60}));
    EXPECT_LE(meta.frames[0].t, meta.frames[24].t);
    EXPECT_EQ(TestSupport::fileMode(folder + "/meta.json"), 0600);
    EXPECT_EQ(TestSupport::fileMode(folder + "/frame-000007.png"), 0600);

    // Replayed: the same metadata and every frame's pixels.
    const ScrollSessionFixture::Session session = ScrollSessionFixture::load(folder);
    EXPECT_EQ(session.meta, meta);
    ASSERT_EQ(session.frames.size(), 25);
    for (int i = 0; i < 25; ++i) {
        // A PNG read back carries a colour space; the pixels are what count.
        QImage loaded = session.frames[i].convertToFormat(QImage::Format_RGB32);
        loaded.setColorSpace(QColorSpace());
        EXPECT_EQ(loaded, frames[i]) << i;
    }
}

TEST(ScrollSessionRecorder, AnEmptySessionStillHasItsMetadata)
{
    const QTemporaryDir dir;
    std::unique_ptr<Recorder> recorder = Recorder::create(dir.filePath("empty"));
    ASSERT_TRUE(recorder);
    recorder->finish();
    const Recorder::Meta meta = *readMeta(dir.filePath("empty"));
    EXPECT_EQ(meta.version, 1);
    EXPECT_EQ(meta.frameWidth, 0);
    EXPECT_EQ(meta.frameHeight, 0);
    EXPECT_EQ(meta.scale, 0);
    EXPECT_TRUE(meta.frames.isEmpty());
    EXPECT_GT(meta.createdAt, 1.7e9);
    EXPECT_EQ(ScrollSessionFixture::load(dir.filePath("empty")).frames.size(), 0);
}

TEST(ScrollSessionRecorder, CapturesOfTheSameSecondGetFoldersOfTheirOwn)
{
    const QTemporaryDir dir;
    const QString sessions = dir.filePath("Nebrik/ScrollSessions");
    const QDateTime now(QDate(2026, 3, 1), QTime(9, 5, 7));
    EXPECT_EQ(Recorder::claimSessionFolder(sessions, now), sessions + "/20260301-090507");
    EXPECT_EQ(Recorder::claimSessionFolder(sessions, now), sessions + "/20260301-090507-2");
    EXPECT_EQ(Recorder::claimSessionFolder(sessions, now), sessions + "/20260301-090507-3");
    EXPECT_EQ(TestSupport::fileMode(sessions + "/20260301-090507-2"), 0700);
    EXPECT_EQ(TestSupport::fileMode(sessions), 0700);
}

TEST(ScrollSessionRecorder, OnlyTheEnvironmentValueOneOrTheDefaultSwitchesItOn)
{
    const TestSupport::ScopedHome home;
    Platform::UserDefaults defaults;
    Platform::UserDefaults::setStandardForTesting(&defaults);
    const QByteArray saved = qgetenv("NEBRIK_SCROLL_RECORD");
    for (const char* value : {"true", "0", ""}) {
        qputenv("NEBRIK_SCROLL_RECORD", value);
        EXPECT_FALSE(Recorder::ifEnabled()) << value;
    }
    qputenv("NEBRIK_SCROLL_RECORD", "1");
    std::unique_ptr<Recorder> recorder = Recorder::ifEnabled();
    ASSERT_TRUE(recorder);
    EXPECT_TRUE(recorder->directory().startsWith(home.dataHome() + "/Nebrik/ScrollSessions/"));
    qputenv("NEBRIK_SCROLL_RECORD", "0");
    defaults.set("NebrikScrollRecord", true);
    EXPECT_TRUE(Recorder::ifEnabled());
    if (saved.isNull())
        qunsetenv("NEBRIK_SCROLL_RECORD");
    else
        qputenv("NEBRIK_SCROLL_RECORD", saved);
    Platform::UserDefaults::setStandardForTesting(nullptr);
}

TEST(ScrollSessionFixture, SessionsAreListedOldestFirstWithMetadataOnly)
{
    const QTemporaryDir dir;
    for (const char* name : {"20260101-000001", "20260101-000000", ".20251231-000000", "20260101-000000-2"}) {
        QDir().mkpath(dir.filePath(name));
        writeFile(dir.filePath(name) + "/meta.json", "{}");
    }
    QDir().mkpath(dir.filePath("20250101-000000"));  // no meta.json
    writeFile(dir.filePath("20240101-000000"), "a file");
    EXPECT_EQ(ScrollSessionFixture::sessions(dir.path()),
              (QStringList{dir.filePath("20260101-000000"), dir.filePath("20260101-000000-2"),
                           dir.filePath("20260101-000001")}));
    EXPECT_TRUE(ScrollSessionFixture::sessions(dir.filePath("missing")).isEmpty());
}

TEST(ScrollSessionFixture, LoadingNamesWhatItCannotRead)
{
    const QTemporaryDir dir;
    try {
        ScrollSessionFixture::load(dir.path());
        ADD_FAILURE() << "no error";
    } catch (const LoadError& error) {
        EXPECT_EQ(error.kind(), LoadError::Kind::missingMeta);
        EXPECT_EQ(error.path(), dir.filePath("meta.json"));
    }

    struct Case {
        const char* name;
        QString file;
    };
    for (const Case& c : {Case{"a missing frame", "frame-000001.png"}, Case{"a name outside", "../outside.png"},
                          Case{"an odd name", "outside.png"}, Case{"a path", "sub/frame-000000.png"},
                          Case{"a short number", "frame-1.png"}}) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir session;
        const QString folder = sessionListing(session, {"frame-000000.png", c.file});
        try {
            ScrollSessionFixture::load(folder);
            ADD_FAILURE() << "no error";
        } catch (const LoadError& error) {
            EXPECT_EQ(error.kind(), LoadError::Kind::unreadableFrame);
            EXPECT_EQ(error.path(), c.file);
        }
    }

    const QTemporaryDir broken;
    QDir().mkpath(broken.filePath("s"));
    writeFile(broken.filePath("s/meta.json"), R"({"version": 1})");
    EXPECT_THROW(ScrollSessionFixture::load(broken.filePath("s")), Platform::Json::DecodingError);
}
