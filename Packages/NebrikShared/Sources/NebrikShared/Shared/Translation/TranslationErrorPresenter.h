#pragma once
// The one line a person reads when a translation fails, for every failure
// translation can raise: a TranslationError by its case, and any other error
// (a process that failed, a network reply) by its own description, with no
// wording of ours added. Language names are written in the interface
// language. No state: any thread.
#include "NebrikCore/Translation/TranslationError.h"

#include <QString>
#include <exception>

namespace NebrikShared::TranslationErrorPresenter {

QString message(const NebrikCore::TranslationError& error);
// A TranslationFailure by its error; any other exception by its description.
QString message(const std::exception& error);

}  // namespace NebrikShared::TranslationErrorPresenter
