#pragma once
// Persistent references to user files that survive a restart. Linux has no
// sandbox grants to keep, so a bookmark records the file's absolute path, and
// starting access to a resolved bookmark always succeeds; the interface is the
// one a sandboxed build would use.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace Platform::FileBookmark {

// The bookmark of an existing local file, or the description of why it cannot
// be made ("The file “x” does not exist.").
std::variant<QByteArray, QString> create(const QUrl& fileURL);

struct Resolved {
    QUrl url;
    // The bookmark should be made again (never the case here).
    bool isStale = false;
};
// The file a bookmark refers to; nothing for data that is not a bookmark (also
// one whose path is not absolute UTF-8 without NUL, which create() never writes).
std::optional<Resolved> resolve(const QByteArray& bookmark);

// Granting and ending access to a resolved file: always granted here.
bool startAccessing(const QUrl& url);
void stopAccessing(const QUrl& url);

}  // namespace Platform::FileBookmark
