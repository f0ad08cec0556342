#pragma once
// File sizes as a person reads them, in decimal units as file managers show
// them: "0 bytes", "1 byte", "999 bytes", "1 KB", "1.5 MB", "12.35 GB".
#include <QString>
#include <QtGlobal>

namespace NebrikShared {

namespace ByteCount {

// Below 1000 the exact count of bytes (zero too is a number, never a word); above,
// the largest decimal unit the value reaches: KB with no fraction digits, MB with
// one, GB and larger with two, halves rounded away from zero, trailing zeros
// dropped, C-locale digits. A value that rounds up to 1000 of a unit is written
// in the next unit ("1 MB", not "1000 KB").
QString format(qint64 bytes);

}  // namespace ByteCount

// The same text as ByteCount::format.
QString formattedByteCount(qint64 bytes);

}  // namespace NebrikShared
