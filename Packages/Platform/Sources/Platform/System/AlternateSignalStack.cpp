#include "Platform/System/AlternateSignalStack.h"

#include <csignal>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Platform::AlternateSignalStack {

namespace {

// Room for the crash report's handler: its backtrace and its fixed buffers.
constexpr std::size_t stackSize = 262144;

// Switched off before its memory goes, at the end of the thread.
struct ThreadStack {
    std::unique_ptr<char[]> memory;
    ThreadStack() = default;
    ThreadStack(const ThreadStack&) = delete;
    ThreadStack& operator=(const ThreadStack&) = delete;
    ~ThreadStack()
    {
        if (!memory)
            return;
        stack_t off = {};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
};

thread_local bool t_asked = false;
thread_local ThreadStack t_stack;

}  // namespace

void ensureForThisThread()
{
    if (t_asked)
        return;
    t_asked = true;
    stack_t current = {};
    // One given by another (the main thread's, a sanitizer's) is kept.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0)
        return;
    std::unique_ptr<char[]> memory(new (std::nothrow) char[stackSize]);
    if (!memory)
        return;
    stack_t stack = {};
    stack.ss_sp = memory.get();
    stack.ss_size = stackSize;
    if (::sigaltstack(&stack, nullptr) == 0)
        t_stack.memory = std::move(memory);
}

}  // namespace Platform::AlternateSignalStack
