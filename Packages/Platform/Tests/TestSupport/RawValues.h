#pragma once
// Checks an enumeration's raw-value table against the list its tests expect.
#include "Platform/Enum/RawEnum.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace TestSupport {

// Every case's raw value reads back, in case order; only exact raw values read at all.
template <Platform::RawEnum Enum>
void expectRawValues(const QStringList& raws)
{
    const QList<Enum>& all = Platform::allCases<Enum>();
    ASSERT_EQ(all.size(), raws.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        EXPECT_EQ(Platform::toRaw(all[i]), raws[i]);
        EXPECT_EQ(Platform::fromRaw<Enum>(raws[i]), all[i]);
        EXPECT_FALSE(Platform::fromRaw<Enum>(raws[i].toUpper()).has_value()) << raws[i].toStdString();
        EXPECT_FALSE(Platform::fromRaw<Enum>(QString(raws[i] + u' ')).has_value());
    }
    EXPECT_FALSE(Platform::fromRaw<Enum>(QString()).has_value());
}

// `text(value)` for every case of each enumeration in turn (a localisation key
// made from the raw value, say).
template <Platform::RawEnum... Enums, typename Text>
QStringList forEveryCase(Text text)
{
    QStringList texts;
    (
        [&] {
            for (Enums value : Platform::allCases<Enums>())
                texts << text(value);
        }(),
        ...);
    return texts;
}

}  // namespace TestSupport
