#include "Platform/Input/KeyCodes.h"

#include <QHash>
#include <Qt>
#include <linux/input-event-codes.h>

namespace Platform::KeyCodes {

namespace {

struct KeyPosition {
    quint32 virtualKey;
    int evdev;
};

// Each ANSI virtual key code with the key at the same place on a PC keyboard.
constexpr KeyPosition positions[] = {
    {0, KEY_A},           {1, KEY_S},          {2, KEY_D},          {3, KEY_F},           {4, KEY_H},
    {5, KEY_G},           {6, KEY_Z},          {7, KEY_X},          {8, KEY_C},           {9, KEY_V},
    {10, KEY_102ND},      {11, KEY_B},         {12, KEY_Q},         {13, KEY_W},          {14, KEY_E},
    {15, KEY_R},          {16, KEY_Y},         {17, KEY_T},         {18, KEY_1},          {19, KEY_2},
    {20, KEY_3},          {21, KEY_4},         {22, KEY_6},         {23, KEY_5},          {24, KEY_EQUAL},
    {25, KEY_9},          {26, KEY_7},         {27, KEY_MINUS},     {28, KEY_8},          {29, KEY_0},
    {30, KEY_RIGHTBRACE}, {31, KEY_O},         {32, KEY_U},         {33, KEY_LEFTBRACE},  {34, KEY_I},
    {35, KEY_P},          {36, KEY_ENTER},     {37, KEY_L},         {38, KEY_J},          {39, KEY_APOSTROPHE},
    {40, KEY_K},          {41, KEY_SEMICOLON}, {42, KEY_BACKSLASH}, {43, KEY_COMMA},      {44, KEY_SLASH},
    {45, KEY_N},          {46, KEY_M},         {47, KEY_DOT},       {48, KEY_TAB},        {49, KEY_SPACE},
    {50, KEY_GRAVE},      {51, KEY_BACKSPACE}, {53, KEY_ESC},       {54, KEY_RIGHTMETA},  {55, KEY_LEFTMETA},
    {56, KEY_LEFTSHIFT},  {57, KEY_CAPSLOCK},  {58, KEY_LEFTALT},   {59, KEY_LEFTCTRL},   {60, KEY_RIGHTSHIFT},
    {61, KEY_RIGHTALT},   {62, KEY_RIGHTCTRL}, {64, KEY_F17},       {65, KEY_KPDOT},      {67, KEY_KPASTERISK},
    {69, KEY_KPPLUS},     {71, KEY_NUMLOCK},   {72, KEY_VOLUMEUP},  {73, KEY_VOLUMEDOWN}, {74, KEY_MUTE},
    {75, KEY_KPSLASH},    {76, KEY_KPENTER},   {78, KEY_KPMINUS},   {79, KEY_F18},        {80, KEY_F19},
    {81, KEY_KPEQUAL},    {82, KEY_KP0},       {83, KEY_KP1},       {84, KEY_KP2},        {85, KEY_KP3},
    {86, KEY_KP4},        {87, KEY_KP5},       {88, KEY_KP6},       {89, KEY_KP7},        {90, KEY_F20},
    {91, KEY_KP8},        {92, KEY_KP9},       {96, KEY_F5},        {97, KEY_F6},         {98, KEY_F7},
    {99, KEY_F3},         {100, KEY_F8},       {101, KEY_F9},       {103, KEY_F11},       {105, KEY_F13},
    {106, KEY_F16},       {107, KEY_F14},      {109, KEY_F10},      {111, KEY_F12},       {113, KEY_F15},
    {114, KEY_INSERT},    {115, KEY_HOME},     {116, KEY_PAGEUP},   {117, KEY_DELETE},    {118, KEY_F4},
    {119, KEY_END},       {120, KEY_F2},       {121, KEY_PAGEDOWN}, {122, KEY_F1},        {123, KEY_LEFT},
    {124, KEY_RIGHT},     {125, KEY_DOWN},     {126, KEY_UP},
};

struct QtKeyPosition {
    int qtKey;
    quint32 virtualKey;
};

constexpr QtKeyPosition qtKeys[] = {
    {Qt::Key_A, 0},          {Qt::Key_S, 1},          {Qt::Key_D, 2},
    {Qt::Key_F, 3},          {Qt::Key_H, 4},          {Qt::Key_G, 5},
    {Qt::Key_Z, 6},          {Qt::Key_X, 7},          {Qt::Key_C, 8},
    {Qt::Key_V, 9},          {Qt::Key_B, 11},         {Qt::Key_Q, 12},
    {Qt::Key_W, 13},         {Qt::Key_E, 14},         {Qt::Key_R, 15},
    {Qt::Key_Y, 16},         {Qt::Key_T, 17},         {Qt::Key_1, 18},
    {Qt::Key_2, 19},         {Qt::Key_3, 20},         {Qt::Key_4, 21},
    {Qt::Key_6, 22},         {Qt::Key_5, 23},         {Qt::Key_Equal, 24},
    {Qt::Key_9, 25},         {Qt::Key_7, 26},         {Qt::Key_Minus, 27},
    {Qt::Key_8, 28},         {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30},
    {Qt::Key_O, 31},         {Qt::Key_U, 32},         {Qt::Key_BracketLeft, 33},
    {Qt::Key_I, 34},         {Qt::Key_P, 35},         {Qt::Key_Return, 36},
    {Qt::Key_L, 37},         {Qt::Key_J, 38},         {Qt::Key_Apostrophe, 39},
    {Qt::Key_K, 40},         {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42},
    {Qt::Key_Comma, 43},     {Qt::Key_Slash, 44},     {Qt::Key_N, 45},
    {Qt::Key_M, 46},         {Qt::Key_Period, 47},    {Qt::Key_Tab, 48},
    {Qt::Key_Backtab, 48},   {Qt::Key_Space, 49},     {Qt::Key_QuoteLeft, 50},
    {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},    {Qt::Key_Super_R, 54},
    {Qt::Key_Meta, 55},      {Qt::Key_Super_L, 55},   {Qt::Key_Shift, 56},
    {Qt::Key_CapsLock, 57},  {Qt::Key_Alt, 58},       {Qt::Key_Control, 59},
    {Qt::Key_AltGr, 61},     {Qt::Key_Enter, 76},     {Qt::Key_F1, 122},
    {Qt::Key_F2, 120},       {Qt::Key_F3, 99},        {Qt::Key_F4, 118},
    {Qt::Key_F5, 96},        {Qt::Key_F6, 97},        {Qt::Key_F7, 98},
    {Qt::Key_F8, 100},       {Qt::Key_F9, 101},       {Qt::Key_F10, 109},
    {Qt::Key_F11, 103},      {Qt::Key_F12, 111},      {Qt::Key_Insert, 114},
    {Qt::Key_Home, 115},     {Qt::Key_PageUp, 116},   {Qt::Key_Delete, 117},
    {Qt::Key_End, 119},      {Qt::Key_PageDown, 121}, {Qt::Key_Left, 123},
    {Qt::Key_Right, 124},    {Qt::Key_Down, 125},     {Qt::Key_Up, 126},
};

}  // namespace

std::optional<int> evdevCode(quint32 virtualKeyCode)
{
    for (const KeyPosition& p : positions)
        if (p.virtualKey == virtualKeyCode)
            return p.evdev;
    return std::nullopt;
}

std::optional<quint32> virtualKeyCode(int evdevCode)
{
    static const QHash<int, quint32> byEvdev = [] {
        QHash<int, quint32> table;
        for (const KeyPosition& p : positions)
            table.insert(p.evdev, p.virtualKey);
        return table;
    }();
    const auto it = byEvdev.constFind(evdevCode);
    if (it == byEvdev.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<quint32> virtualKeyCodeForQtKey(int qtKey)
{
    for (const QtKeyPosition& p : qtKeys)
        if (p.qtKey == qtKey)
            return p.virtualKey;
    return std::nullopt;
}

std::optional<quint64> heldFlag(quint32 code)
{
    switch (code) {
    case command:
    case rightCommand: return ModifierFlag::command;
    case shift:
    case rightShift: return ModifierFlag::shift;
    case option:
    case rightOption: return ModifierFlag::option;
    case control:
    case rightControl: return ModifierFlag::control;
    case function: return ModifierFlag::function;
    default: return std::nullopt;
    }
}

}  // namespace Platform::KeyCodes
