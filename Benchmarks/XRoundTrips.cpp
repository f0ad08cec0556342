#include "XRoundTrips.h"

#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

thread_local std::uint64_t t_roundTrips = 0;
thread_local bool t_keepStacks = false;
thread_local std::vector<std::vector<void*>> t_stacks;

void counted()
{
    ++t_roundTrips;
    if (!t_keepStacks)
        return;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    t_stacks.emplace_back(frames, frames + depth);
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// A reply that has already arrived costs no wait: only the others are counted.
template <typename Request, typename Poll, typename Wait>
void* waitCounted(xcb_connection_t* connection, Request request, xcb_generic_error_t** error, Poll poll, Wait wait)
{
    void* reply = nullptr;
    xcb_generic_error_t* failure = nullptr;
    if (poll(connection, request, &reply, &failure)) {
        if (error)
            *error = failure;
        else
            std::free(failure);
        return reply;
    }
    counted();
    return wait(connection, request, error);
}

}  // namespace

namespace XRoundTrips {

std::uint64_t ofThisThread()
{
    return t_roundTrips;
}

void keepStacks(bool on)
{
    t_keepStacks = on;
    t_stacks.clear();
}

std::vector<std::vector<void*>> takeStacks()
{
    return std::exchange(t_stacks, {});
}

}  // namespace XRoundTrips

// The waits of libxcb, counted and handed on to the library.
extern "C" {

void* xcb_wait_for_reply(xcb_connection_t* connection, unsigned int request, xcb_generic_error_t** error)
{
    using Wait = void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
    static const Wait wait = next<Wait>("xcb_wait_for_reply");
    return waitCounted(connection, request, error, xcb_poll_for_reply, wait);
}

void* xcb_wait_for_reply64(xcb_connection_t* connection, uint64_t request, xcb_generic_error_t** error)
{
    using Wait = void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
    static const Wait wait = next<Wait>("xcb_wait_for_reply64");
    return waitCounted(connection, request, error, xcb_poll_for_reply64, wait);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    using Check = xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t);
    static const Check check = next<Check>("xcb_request_check");
    counted();
    return check(connection, cookie);
}
}
