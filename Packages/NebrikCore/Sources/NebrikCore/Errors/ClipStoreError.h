#pragma once
// Failures of the clip store. They carry no message of their own: what() names
// the case, as the platform's generic description would.
#include <exception>

namespace NebrikCore {

enum class ClipStoreError {
    notFound,                      // the clip addressed does not exist
    duplicateContent,              // a clip with the same content already exists
    duplicateSnippetAbbreviation,  // another snippet already uses the abbreviation
    notSnippet,                    // the clip addressed is not a snippet
};

class ClipStoreException : public std::exception {
public:
    explicit ClipStoreException(ClipStoreError error) : m_error(error) {}
    ClipStoreError error() const { return m_error; }
    const char* what() const noexcept override;

private:
    ClipStoreError m_error;
};

}  // namespace NebrikCore
