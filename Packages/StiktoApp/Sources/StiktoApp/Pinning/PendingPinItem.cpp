#include "StiktoApp/Pinning/PendingPinItem.h"

#include <utility>

namespace StiktoApp {

namespace {

using Kind = PendingPinItem::Kind;
const std::pair<QLatin1StringView, Kind> kinds[] = {
    {QLatin1StringView("url"), Kind::url},       {QLatin1StringView("file"), Kind::file},
    {QLatin1StringView("text"), Kind::text},     {QLatin1StringView("offer"), Kind::offer},
    {QLatin1StringView("record"), Kind::record},
};

}  // namespace

QLatin1StringView PendingPinItem::kindName(Kind kind)
{
    for (const auto& [text, named] : kinds)
        if (named == kind)
            return text;
    Q_UNREACHABLE();
    return {};
}

std::optional<PendingPinItem::Kind> PendingPinItem::kindNamed(QStringView name)
{
    // Without a string made for each: a journal may hold a hundred thousand.
    for (const auto& [text, kind] : kinds)
        if (name == text)
            return kind;
    return std::nullopt;
}

}  // namespace StiktoApp
