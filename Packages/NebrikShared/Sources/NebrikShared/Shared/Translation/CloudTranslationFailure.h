#pragma once
// How the cloud translation code gives up: every failure leaves as a
// TranslationFailure, with the two messages the wire formats share.
#include "NebrikCore/Translation/TranslationError.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QString>
#include <utility>

namespace NebrikShared::CloudTranslationFailure {

[[noreturn]] inline void fail(NebrikCore::TranslationError::Case error)
{
    throw NebrikCore::TranslationFailure(NebrikCore::TranslationError{std::move(error)});
}

// A reply that is not what the service's format promises.
[[noreturn]] inline void failMalformed()
{
    fail(NebrikCore::TranslationError::Provider{L(QStringLiteral("translate.error.malformed"))});
}

// An endpoint that makes no usable URL.
[[noreturn]] inline void failBadEndpoint()
{
    fail(NebrikCore::TranslationError::Provider{L(QStringLiteral("translate.error.badEndpoint"))});
}

// An endpoint that would send the key unencrypted to another computer.
[[noreturn]] inline void failInsecureEndpoint()
{
    fail(NebrikCore::TranslationError::Provider{L(QStringLiteral("translate.error.insecureEndpoint"))});
}

}  // namespace NebrikShared::CloudTranslationFailure
