#include "NebrikCore/Errors/ClipStoreError.h"

namespace NebrikCore {

const char* ClipStoreException::what() const noexcept
{
    switch (m_error) {
    case ClipStoreError::notFound: return "The operation couldn't be completed. (ClipStoreError.notFound)";
    case ClipStoreError::duplicateContent:
        return "The operation couldn't be completed. (ClipStoreError.duplicateContent)";
    case ClipStoreError::duplicateSnippetAbbreviation:
        return "The operation couldn't be completed. (ClipStoreError.duplicateSnippetAbbreviation)";
    case ClipStoreError::notSnippet: return "The operation couldn't be completed. (ClipStoreError.notSnippet)";
    }
    return "The operation couldn't be completed. (ClipStoreError)";
}

}  // namespace NebrikCore
