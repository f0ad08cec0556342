#pragma once
// A visitor made of several lambdas, one per case of a std::variant:
//
//     std::visit(Platform::Overloaded{[](const A&) { ... }, [](const B&) { ... }}, value);
//
// The deduction guide is spelled out: g++ 12 deduces the aggregate's bases
// without it, clang 14 (the fuzz build) does not.
namespace Platform {

template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};
template <typename... Cases>
Overloaded(Cases...) -> Overloaded<Cases...>;

}  // namespace Platform
