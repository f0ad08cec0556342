#pragma once
// The one line a person reads when a translation fails, for every failure
// translation can raise: a TranslationError by its case, and any other error
// (a process that failed, a network reply) by its own description, with no
// wording of ours added. Language names are written in the interface
// language. Every message is made safe to show: a registered key or a
// header's credential is redacted as in the translation log, control
// characters are made visible and the text is cut to longestMessage. No
// state: any thread.
#include "NebrikCore/Translation/TranslationError.h"

#include <QString>
#include <exception>

namespace NebrikShared::TranslationErrorPresenter {

// A few lines of a card: enough for any message of ours with its names, and
// for a service's or a program's own words.
inline constexpr qsizetype longestMessage = 500;

QString message(const NebrikCore::TranslationError& error);
// A TranslationFailure by its error; any other exception by its description.
QString message(const std::exception& error);

}  // namespace NebrikShared::TranslationErrorPresenter
