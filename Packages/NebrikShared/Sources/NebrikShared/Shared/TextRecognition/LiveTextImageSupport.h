#pragma once
// Whether Live Text can analyse images on this machine: the recognition module
// and its libraries load.
namespace NebrikShared::LiveTextImageSupport {

bool isSupported();

}  // namespace NebrikShared::LiveTextImageSupport
