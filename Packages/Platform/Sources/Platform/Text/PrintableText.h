#pragma once
// Text that comes from outside the program (another program's error output, a
// server's message) made fit to show a person: one line of printable
// characters of bounded length. Pure; any thread.
//
// Bytes are read as UTF-8, a byte that is no part of UTF-8 becoming U+FFFD.
// Line breaks, tabs and the other white-space controls become one space (a
// run of them one space). Every other control character becomes visible
// instead of acting: a C0 control or DEL its picture (ESC → U+241B "␛",
// NUL → U+2400 "␀", DEL → U+2421 "␡"), a C1 control, a direction control
// (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to U+2069) or a lone
// surrogate U+FFFD. The ends are trimmed, and text longer than `longest`
// UTF-16 units is cut at a character's boundary and ends with "…". Applied to
// its own result it changes nothing.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Platform::PrintableText {

QString fromOutside(QByteArrayView bytes, qsizetype longest);
QString shown(QStringView text, qsizetype longest);

}  // namespace Platform::PrintableText
