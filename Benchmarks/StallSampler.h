#pragma once
// What the main thread does while it keeps the event loop waiting: the main
// thread beats (beat()) on every turn; once it has not beaten for `thresholdMs`,
// a watcher thread takes a sample of its stack every `periodMs` until it beats
// again. report() prints the functions seen most often in the samples (each
// counted once per sample), which names the calls behind a long turn.
//
// Set up on the main thread; one sampler at a time (the signal handler is the
// process's).
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <pthread.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace StallSampling {

inline std::atomic<int> g_depth{-1};
inline void* g_frames[96];

inline void takeStack(int)
{
    g_depth.store(backtrace(g_frames, 96));
}

class StallSampler {
public:
    StallSampler(double thresholdMs, double periodMs)
        : m_main(pthread_self()), m_threshold(thresholdMs), m_period(periodMs)
    {
        // backtrace() loads its unwinder on first use: not inside the handler.
        void* warm[4];
        backtrace(warm, 4);
        struct sigaction action {};
        action.sa_handler = takeStack;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGPROF, &action, &m_previous);
        beat();
        m_watcher = std::thread([this] { watch(); });
    }
    ~StallSampler() { stop(); }
    // Before report().
    void stop()
    {
        if (!m_watcher.joinable())
            return;
        m_running = false;
        m_watcher.join();
        sigaction(SIGPROF, &m_previous, nullptr);
    }
    void beat() { m_lastBeat.store(now()); }
    // The demangled name of the function a return address lies in.
    static std::string functionName(void* frame) { return name(frame); }
    int samples() const { return int(m_samples.size()); }

    void report(FILE* out, int lines = 60) const
    {
        std::map<std::string, int> counts;
        for (const auto& sample : m_samples) {
            std::set<std::string> seen;
            for (void* frame : sample)
                seen.insert(name(frame));
            for (const std::string& function : seen)
                ++counts[function];
        }
        std::multimap<int, std::string, std::greater<>> ordered;
        for (const auto& [function, count] : counts)
            ordered.emplace(count, function);
        std::fprintf(out, "stall samples: %d (every %.0f ms once the loop waited %.0f ms)\n", samples(), m_period,
                     m_threshold);
        int shown = 0;
        for (const auto& [count, function] : ordered) {
            if (shown++ == lines)
                break;
            std::fprintf(out, "%6d  %s\n", count, function.substr(0, 160).c_str());
        }
        // The innermost named frames of each sample, below the sampler's own.
        std::map<std::string, int> stacks;
        for (const auto& sample : m_samples) {
            std::string stack;
            int kept = 0;
            for (size_t i = 2; i < sample.size() && kept < 9; ++i) {
                const std::string function = name(sample[i]);
                if (function.rfind("??", 0) == 0 || function.rfind("std::", 0) == 0)
                    continue;
                stack += (kept++ ? " < " : "") + function.substr(0, function.find('('));
            }
            ++stacks[stack];
        }
        std::multimap<int, std::string, std::greater<>> byCount;
        for (const auto& [stack, count] : stacks)
            byCount.emplace(count, stack);
        shown = 0;
        std::fprintf(out, "innermost frames:\n");
        for (const auto& [count, stack] : byCount) {
            if (shown++ == lines / 2)
                break;
            std::fprintf(out, "%6d  %s\n", count, stack.c_str());
        }
    }

private:
    static double now()
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    static std::string name(void* frame)
    {
        Dl_info info{};
        if (!dladdr(frame, &info) || !info.dli_sname)
            return info.dli_fname ? std::string("?? in ") + info.dli_fname : std::string("??");
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        std::string result = status == 0 && demangled ? demangled : info.dli_sname;
        std::free(demangled);
        return result;
    }
    void watch()
    {
        while (m_running) {
            std::this_thread::sleep_for(std::chrono::microseconds(int(m_period * 1000)));
            if (now() - m_lastBeat.load() < m_threshold)
                continue;
            g_depth.store(-1);
            pthread_kill(m_main, SIGPROF);
            for (int i = 0; i < 200 && g_depth.load() < 0; ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            const int depth = g_depth.load();
            if (depth > 0)
                m_samples.emplace_back(g_frames, g_frames + depth);
        }
    }

    pthread_t m_main;
    double m_threshold;
    double m_period;
    std::atomic<double> m_lastBeat{0};
    std::atomic<bool> m_running{true};
    struct sigaction m_previous {};
    std::vector<std::vector<void*>> m_samples;
    std::thread m_watcher;
};

}  // namespace StallSampling
