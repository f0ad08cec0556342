#include "StiktoApp/Pinning/Journal/FileLooks.h"

#include "Platform/Files/RegularFile.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

namespace StiktoApp::FileLooks {

namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
    QString path;
    Clock::time_point asked;
    std::optional<Look> answer;
    bool done = false;
};

// The looks asked for and not answered yet, by path. Never destroyed: a
// thread stuck in a stat may answer after the program's end began.
struct Looks {
    std::mutex lock;
    std::condition_variable answered;
    QHash<QString, std::shared_ptr<Slot>> pending;
};

Looks& looks()
{
    static auto* const all = new Looks();
    return *all;
}

Look lookAt(const QString& path)
{
    Look look;
    struct stat info = {};
    if (path.isEmpty() || path.contains(QChar(0)) || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return look;
    look.there = true;
    look.refusal = Platform::RegularFile::refusalReason(path);
    if (S_ISREG(info.st_mode)) {
        look.regular = true;
        look.size = qint64(info.st_size);
        look.modified = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    }
    return look;
}

}  // namespace

QList<std::optional<Look>> look(const QStringList& paths, double bound)
{
    Looks& all = looks();
    const auto now = Clock::now();
    const auto within = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bound));
    std::vector<std::shared_ptr<Slot>> slots;
    std::vector<std::shared_ptr<Slot>> mine;
    auto deadline = now;
    {
        const std::lock_guard<std::mutex> locked(all.lock);
        for (const QString& path : paths) {
            std::shared_ptr<Slot>& slot = all.pending[path];
            if (!slot) {
                slot = std::make_shared<Slot>();
                slot->path = path;
                slot->asked = now;
                mine.push_back(slot);
            }
            deadline = std::max(deadline, slot->asked + within);
            slots.push_back(slot);
        }
    }
    if (!mine.empty()) {
        try {
            std::thread([mine] {
                Looks& all = looks();
                for (const std::shared_ptr<Slot>& slot : mine) {
                    Look look = lookAt(slot->path);
                    const std::lock_guard<std::mutex> locked(all.lock);
                    slot->answer = std::move(look);
                    slot->done = true;
                    all.pending.remove(slot->path);
                    all.answered.notify_all();
                }
            }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: none of them is answered, and the next call tries again.
            const std::lock_guard<std::mutex> locked(all.lock);
            for (const std::shared_ptr<Slot>& slot : mine)
                all.pending.remove(slot->path);
            deadline = now;
        }
    }
    QList<std::optional<Look>> answers;
    std::unique_lock<std::mutex> locked(all.lock);
    all.answered.wait_until(locked, deadline, [&slots] {
        return std::all_of(slots.begin(), slots.end(), [](const std::shared_ptr<Slot>& slot) { return slot->done; });
    });
    for (const std::shared_ptr<Slot>& slot : slots)
        answers.append(slot->done ? slot->answer : std::nullopt);
    return answers;
}

}  // namespace StiktoApp::FileLooks
