#pragma once
// A board folder of the test's own, with a guard whose log lines the test can read.
#include "Platform/Files/FileFaults.h"
#include "StiktoApp/Board/BoardFileGuard.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace BoardFolderFixture {

struct Folder {
    QTemporaryDir root;
    QString board = root.path() + QStringLiteral("/data/Board");
    std::shared_ptr<QStringList> lines = std::make_shared<QStringList>();
    std::shared_ptr<StiktoApp::BoardFileGuard> guard = makeGuard();

    std::shared_ptr<StiktoApp::BoardFileGuard> makeGuard(StiktoApp::BoardFileGuard::MoveAside moveAside = {})
    {
        auto log = lines;
        return std::make_shared<StiktoApp::BoardFileGuard>([log](const QString& line) { log->append(line); },
                                                           std::move(moveAside));
    }
    QString path(const QString& name) const { return board + u'/' + name; }
    // The entries of a folder of the board, hidden ones included, sorted.
    QStringList entries(const QString& folder = QString()) const
    {
        return QDir(folder.isEmpty() ? board : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    bool write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        return TestSupport::writeFile(path(name), data);
    }
};

// The file layer's steps fail as the hook says while this lives; reads only
// when asked (a full disk still reads).
struct FileFaults {
    explicit FileFaults(Platform::FileFaults::Hook hook, bool reads = false)
    {
        Platform::FileFaults::setHook(
            [hook = std::move(hook), reads](Platform::FileFaults::Step step, const QString& path) {
                return reads || step != Platform::FileFaults::Step::read ? hook(step, path) : 0;
            });
    }
    ~FileFaults() { Platform::FileFaults::setHook({}); }
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;
};

}  // namespace BoardFolderFixture
