#pragma once
// Where this build's source tree and build tree are. Only a development build
// uses them (to find resources that are not installed yet); they live in one
// generated file so that no other compile command carries an absolute path and
// the compiler cache is shared between checkouts.
#include <QString>

namespace Platform::BuildPaths {
QString sourceDir();
QString binaryDir();
}  // namespace Platform::BuildPaths
