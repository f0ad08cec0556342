#include "NebrikCore/UI/ScrollbarStylePolicy.h"

namespace NebrikCore::ScrollbarStylePolicy {

Decision decide(const std::optional<QString>& globalSetting)
{
    if (globalSetting && *globalSetting == always)
        return Decision::clear();
    return Decision::set(whenScrolling);
}

}  // namespace NebrikCore::ScrollbarStylePolicy
