#pragma once
// This package's enumerations with raw values each declare their table next to
// them (RawTexts<...> rawValues(E);) and convert through Platform's generic
// functions. Declared here too, so that the package's code and tests call them
// unqualified (toRaw(value), fromRaw<E>(text), allCases<E>()) and
// argument-dependent lookup finds toRaw for the package's enumerations from
// anywhere.
#include "Platform/Enum/RawEnum.h"

namespace NebrikCore {

using Platform::allCases;
using Platform::fromRaw;
using Platform::RawNumbers;
using Platform::RawTexts;
using Platform::toRaw;

}  // namespace NebrikCore
