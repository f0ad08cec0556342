#pragma once
// Our own printf-style formatter for localised texts. It understands the
// directives the tables use and checks each argument's type:
//
//   %@            any argument: a text as it is, a number in decimal
//   %d %i %ld %lld %u %x %X ...   an integer (%u and %x: not negative)
//   %f %.2f %e %g ...             a number (an integer is widened)
//   %1$@ %2$d ...  positional forms; %% gives "%"
//   flags "-+ 0#", a width and a precision (each at most 999)
//
// Numbers are written without locale ("." as decimal separator, no grouping).
// A directive whose argument is missing or of the wrong kind, and anything
// after "%" that is no directive, stays in the result exactly as written, so a
// faulty translation shows its placeholder instead of crashing or printing
// garbage. Surplus arguments are ignored.
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QList>
#include <QMap>
#include <QString>

namespace NebrikShared {

namespace LocalizedFormat {

QString format(const QString& text, const QList<LocalizedArgument>& arguments);

// What the directives of a text take, by argument position (0-based); lets the
// tables be checked for translations that take different arguments than the
// English text. `conflict` is set when two directives take one position as
// different kinds.
enum class ArgumentKind { any, integer, number };
struct Signature {
    QMap<int, ArgumentKind> arguments;
    bool conflict = false;
    friend bool operator==(const Signature&, const Signature&) = default;
};
Signature signature(const QString& text);

}  // namespace LocalizedFormat

}  // namespace NebrikShared
