// A key's base-level characters without an X server: the ANSI layout's.
#include "Platform/Input/KeyCharacters.h"

#include <gtest/gtest.h>

TEST(KeyCharactersTest, TheKeysOwnCharactersWhateverIsHeld)
{
    const std::pair<quint32, QString> cases[] = {
        {14, "e"},
        {0, "a"},
        {18, "1"},
        {29, "0"},
        {30, "]"},
        {33, "["},
        {49, " "},
        // Keys that give no character: Return, Tab, Escape, the arrows, beyond the table.
        {36, ""},
        {48, ""},
        {53, ""},
        {123, ""},
        {0xFFFF, ""}};
    for (const auto& [code, text] : cases)
        EXPECT_EQ(Platform::KeyCharacters::baseLevel(code), text) << code;
}
