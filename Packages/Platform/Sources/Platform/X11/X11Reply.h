#pragma once
// Ownership of what libxcb hands back: replies, errors and events are malloc'ed
// by the library and must be released with free(). Holding them in a Reply
// frees them on every path, early returns included.
//   X11::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
//   if (!reply) ...  // no reply: the request failed or the connection broke
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace Platform::X11 {

struct FreeDeleter {
    void operator()(void* pointer) const noexcept { std::free(pointer); }
};

template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

using Error = Reply<xcb_generic_error_t>;
using Event = Reply<xcb_generic_event_t>;

}  // namespace Platform::X11
