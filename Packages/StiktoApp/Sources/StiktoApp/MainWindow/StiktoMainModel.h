#pragma once
// The main window's model. For now it holds the window's sections, which URL
// commands name from outside the window too.
#include "StiktoApp/RawEnum.h"

#include <cstdint>

namespace StiktoApp {

class StiktoMainModel {
public:
    // The sidebar's sections, in the order the sidebar lists them.
    enum class Section : std::uint8_t { desktop, history, favorites };
    friend RawTexts<u"desktop", u"history", u"favorites"> rawValues(Section);
};

}  // namespace StiktoApp
