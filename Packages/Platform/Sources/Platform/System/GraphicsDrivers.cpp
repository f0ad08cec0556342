#include "Platform/System/GraphicsDrivers.h"

#include <dlfcn.h>
#include <link.h>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::GraphicsDrivers {

void keepLoadedUntilExit()
{
    // Collected first: the loader's list is not to be changed while it is walked.
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
            if (path.ends_with("_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(path);
            return 0;
        },
        &drivers);
    for (const std::string& path : drivers)
        ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace Platform::GraphicsDrivers
