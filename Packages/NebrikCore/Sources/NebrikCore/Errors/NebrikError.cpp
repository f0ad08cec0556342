#include "NebrikCore/Errors/NebrikError.h"

namespace NebrikCore {

const char* NebrikError::what() const noexcept
{
    return std::holds_alternative<Capture>(m_value) ? "The operation couldn't be completed. (NebrikError.capture)"
                                                    : "The operation couldn't be completed. (NebrikError.storage)";
}

}  // namespace NebrikCore
