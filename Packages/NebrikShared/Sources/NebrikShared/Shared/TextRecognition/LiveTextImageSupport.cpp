#include "NebrikShared/Shared/TextRecognition/LiveTextImageSupport.h"

#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"

namespace NebrikShared::LiveTextImageSupport {

bool isSupported()
{
    return ImageAnalyzer::shared().isSupported();
}

}  // namespace NebrikShared::LiveTextImageSupport
