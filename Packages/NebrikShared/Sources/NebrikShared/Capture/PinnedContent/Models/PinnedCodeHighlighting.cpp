#include "NebrikShared/Capture/PinnedContent/Models/PinnedCodeHighlighting.h"

namespace NebrikShared::PinnedCodeHighlighting {

namespace {

Provider& installed()
{
    static Provider provider;
    return provider;
}

}  // namespace

const Provider& provider()
{
    return installed();
}

void setProvider(Provider provider)
{
    installed() = std::move(provider);
}

}  // namespace NebrikShared::PinnedCodeHighlighting
