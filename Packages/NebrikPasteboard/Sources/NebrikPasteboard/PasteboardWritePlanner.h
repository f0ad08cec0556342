#pragma once
// How a clip's representations are split into pasteboard items when the clip is
// written back: a list of groups, each written as one item, in order.
// - Plain content (no file information) stays one item, unchanged.
// - One modern file URL: one item, unchanged.
// - Several file URLs: one item per file, each with its URL and the legacy
//   file-URL flavour of the same bytes; the legacy file-list types go on the
//   first item only (the input's own, else a list made from the URLs' paths).
//   Other types of the input are not carried over.
// - Files named only by legacy types: one synthesised modern file URL per path;
//   several paths drop the other types, a single path keeps them all after its
//   URL (and a list of that path when the input had none).
// Identifiers are compared exactly, data byte for byte.
#include "NebrikCore/Models/Representation.h"

#include <QList>

namespace NebrikPasteboard {

namespace PasteboardWritePlanner {

// Never empty; an empty input gives one empty group.
QList<NebrikCore::Representations> itemGroups(const NebrikCore::Representations& representations);

}  // namespace PasteboardWritePlanner

}  // namespace NebrikPasteboard
