#pragma once
// The digest that names a text: the first 32 lowercase hexadecimal digits of
// the SHA-256 of its UTF-8, nothing added. The history keys a note by it and
// the board names a long note's file by it, as it names a picture's file by
// the same digest of its bytes.
//
// Hashing a note of ten megabytes takes a fifth of a second, so a long text's
// digest is remembered while anyone still holds that very text (the latest
// 256 such texts at most): a QString's characters cannot change while another
// copy shares them. A text hashed
// ahead on a worker (as a pin is resolved) then costs the main thread nothing
// when the history keys it. Thread-safe.
#include <QByteArray>
#include <QString>

namespace StiktoApp::TextDigest {

// `utf8`, when the caller has it already, spares converting the text again.
QString of(const QString& text, const QByteArray* utf8 = nullptr);
QString ofBytes(const QByteArray& bytes);

}  // namespace StiktoApp::TextDigest
