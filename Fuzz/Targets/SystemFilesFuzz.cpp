// Files and values the desktop and the system hand the program. Typed records
// name what their bytes are: "desktop" (a .desktop file), "exec" (an Exec line),
// "os-release", "locale" (a POSIX locale name), "bookmark" (a stored file
// bookmark's path) or "text-file" (a text file pinned as a text sticker).
#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextFilePayloadLoader.h"
#include "Platform/Applications/DesktopEntry.h"
#include "Platform/Files/FileBookmark.h"
#include "Platform/Locale/PreferredLanguages.h"
#include "Platform/System/SystemInfo.h"
#include "Platform/Text/UnicodeText.h"
#include "Targets/FuzzSupport.h"
#include "Targets/FuzzTargets.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <variant>

namespace Fuzz {

namespace {

void checkDesktopEntry(const QByteArray& data)
{
    const ScratchFolder scratch;
    if (!scratch.write(QStringLiteral("entry.desktop"), data))
        return;
    const QString id = QStringLiteral("fuzz.entry");
    if (const auto entry = Platform::DesktopEntry::read(scratch.file(QStringLiteral("entry.desktop")), id)) {
        require(entry->id == id, "an entry keeps the id it was read under");
        if (const auto name = entry->displayName())
            require(!name->trimmed().isEmpty(), "a display name is never blank");
        Platform::DesktopEntry::execArguments(entry->exec);
    }
}

void checkExec(const QString& exec)
{
    const QStringList arguments = Platform::DesktopEntry::execArguments(exec);
    // Without quotes, escapes or field codes the line is just split at blanks.
    static const QRegularExpression special(QStringLiteral("[\"\\\\%]"));
    if (!exec.contains(special)) {
        static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
        require(arguments == exec.split(blanks, Qt::SkipEmptyParts), "a plain Exec line splits at blanks");
    }
}

void checkLocale(const QString& posixName)
{
    const QString identifier = Platform::PreferredLanguages::identifierFromPosixLocale(posixName);
    if (identifier.isEmpty())
        return;
    static const QRegularExpression bcp47Start(QStringLiteral("^[A-Za-z]+(-|$)"));
    require(bcp47Start.match(identifier).hasMatch(), "an identifier starts with a language of letters");
    require(!identifier.contains(u'.') && !identifier.contains(u'@') && !identifier.contains(u'_'),
            "an identifier keeps neither codeset nor modifier");
}

// The stored bytes as they stand, and as the path of a bookmark in the form
// create() writes: an absolute UTF-8 path without NUL resolves to the file it
// names, anything else to nothing.
void checkBookmark(const QByteArray& data)
{
    Platform::FileBookmark::resolve(data);

    const ScratchFolder scratch;
    const auto made = Platform::FileBookmark::create(QUrl::fromLocalFile(scratch.path()));
    if (!std::holds_alternative<QByteArray>(made))
        return;
    const QByteArray& bookmark = std::get<QByteArray>(made);
    const QByteArray header = bookmark.left(bookmark.size() - scratch.path().toUtf8().size());
    const auto resolved = Platform::FileBookmark::resolve(header + data);
    const auto path = Platform::UnicodeText::decodeUtf8Strict(data);
    if (path && path->startsWith(u'/') && !path->contains(QChar(0))) {
        require(resolved.has_value(), "a bookmark of an absolute path resolves");
        require(resolved->url.toLocalFile() == QDir::cleanPath(*path), "a bookmark resolves to the path it holds");
    } else {
        require(!resolved, "a bookmark of no absolute path resolves to nothing");
    }
}

void checkTextFile(const QByteArray& data)
{
    const ScratchFolder scratch;
    if (!scratch.write(QStringLiteral("note.txt"), data))
        return;
    const auto payload =
        NebrikShared::PinnedTextFilePayloadLoader::payloadForFilePath(scratch.file(QStringLiteral("note.txt")));
    if (payload)
        require(!payload->text.trimmed().isEmpty() && payload->title == u"note.txt",
                "a text file gives its text, never blank, titled by its name");
}

}  // namespace

int fuzzSystemFiles(const std::uint8_t* data, std::size_t size)
{
    for (const TypedRecord& record : typedRecords(bytes(data, size))) {
        if (record.type == u"desktop") {
            checkDesktopEntry(record.data);
        } else if (record.type == u"exec") {
            checkExec(QString::fromUtf8(record.data));
        } else if (record.type == u"os-release") {
            require(!Platform::SystemInfo::prettyNameFromOsRelease(record.data).contains(u'\n'),
                    "the system's name is one line");
        } else if (record.type == u"locale") {
            checkLocale(QString::fromUtf8(record.data));
        } else if (record.type == u"bookmark") {
            checkBookmark(record.data);
        } else if (record.type == u"text-file") {
            checkTextFile(record.data);
        }
    }
    return 0;
}

}  // namespace Fuzz
