#include "StiktoApp/Board/LeftOverTemporaries.h"

#include "Platform/Files/OpenFolder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace StiktoApp::LeftOverTemporaries {

namespace {

bool isLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLowerHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The name of the file a temporary of the written form was made for:
// ".<name>.XXXXXX"; empty when it has another form.
QByteArray madeFor(const QByteArray& temporary)
{
    constexpr qsizetype suffix = 7;
    if (temporary.size() < 2 + suffix || !temporary.startsWith('.') || temporary[temporary.size() - suffix] != '.')
        return {};
    for (qsizetype i = temporary.size() - suffix + 1; i < temporary.size(); ++i)
        if (!isLetterOrDigit(temporary[i]))
            return {};
    return temporary.mid(1, temporary.size() - 1 - suffix);
}

// The files of the board folder, and the copies of them kept aside
// ("board.json.corrupt-…"), written the same way.
bool isBoardFile(const QByteArray& name)
{
    for (const char* file : {"board.json", "history.json", "bookmarks.json", "pending-pins.json"}) {
        const QByteArray own(file);
        if (name == own || name.startsWith(QByteArray(own + '.')))
            return true;
    }
    return false;
}

// "<32 lower-case hexadecimal digits>.<extension>", as the store names them.
bool isAssetFile(const QByteArray& name)
{
    if (name.size() < 34 || name[32] != '.')
        return false;
    for (qsizetype i = 0; i < 32; ++i)
        if (!isLowerHex(name[i]))
            return false;
    for (qsizetype i = 33; i < name.size(); ++i)
        if (!isLetterOrDigit(name[i]))
            return false;
    return true;
}

// "<uuid>.txt", as the journal of pending pins names its values.
bool isValueFile(const QByteArray& name)
{
    if (name.size() != 40 || !name.endsWith(".txt"))
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? name[i] != '-' : !isLowerHex(name[i]))
            return false;
    }
    return true;
}

bool isDataFolderFile(const QByteArray& name)
{
    return name == "not-saved-at-quit" || name == "translation-history.jsonl";
}

int removeIn(const QString& folderPath, const std::function<bool(const QByteArray&)>& ours)
{
    const Platform::OpenFolder folder(folderPath);
    int removed = 0;
    for (const QByteArray& name : folder.entries()) {
        const QByteArray file = madeFor(name);
        if (file.isEmpty() || !ours(file))
            continue;
        struct stat info = {};
        if (::fstatat(folder.descriptor(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && ::unlinkat(folder.descriptor(), name.constData(), 0) == 0)
            ++removed;
    }
    return removed;
}

}  // namespace

int remove(const QString& boardDirectory)
{
    if (boardDirectory.isEmpty())
        return 0;
    // The sub-folders are entered only when they are folders of their own:
    // OpenFolder follows no link at its last step.
    return removeIn(QFileInfo(boardDirectory).absolutePath(), isDataFolderFile) +
           removeIn(boardDirectory, isBoardFile) + removeIn(boardDirectory + QStringLiteral("/assets"), isAssetFile) +
           removeIn(boardDirectory + QStringLiteral("/pending-pins"), isValueFile);
}

}  // namespace StiktoApp::LeftOverTemporaries
