#pragma once
// The error a translation call fails with, for tests that check which one.
#include "NebrikCore/Translation/TranslationError.h"

#include <functional>
#include <optional>

// What `call` throws as a TranslationFailure; nothing when it returns.
inline std::optional<NebrikCore::TranslationError> errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const NebrikCore::TranslationFailure& failure) {
        return failure.error();
    }
    return std::nullopt;
}
