// Which sessions let the program reach other programs' screen and keys.
#include "Platform/System/SessionAccess.h"

#include <cctype>
#include <gtest/gtest.h>

namespace {

using Platform::SessionAccess::Session;

struct SessionCase {
    const char* name;
    bool onX11;
    const char* sessionType;
    const char* waylandDisplay;
    Session expected;
};
void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionClassification : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SessionClassification, FollowsThePlatformAndTheSessionVariables)
{
    const SessionCase& c = GetParam();
    EXPECT_EQ(Platform::SessionAccess::classify(c.onX11, QString::fromUtf8(c.sessionType),
                                                QString::fromUtf8(c.waylandDisplay)),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(Sessions, SessionClassification,
                         ::testing::Values(SessionCase{.name = "native X11",
                                                       .onX11 = true,
                                                       .sessionType = "x11",
                                                       .waylandDisplay = "",
                                                       .expected = Session::x11},
                                           SessionCase{.name = "X11 without a session type",
                                                       .onX11 = true,
                                                       .sessionType = "",
                                                       .waylandDisplay = "",
                                                       .expected = Session::x11},
                                           SessionCase{.name = "tty session type on X",
                                                       .onX11 = true,
                                                       .sessionType = "tty",
                                                       .waylandDisplay = "",
                                                       .expected = Session::x11},
                                           SessionCase{.name = "Wayland session",
                                                       .onX11 = true,
                                                       .sessionType = "wayland",
                                                       .waylandDisplay = "wayland-0",
                                                       .expected = Session::xwayland},
                                           SessionCase{.name = "Wayland type in capitals",
                                                       .onX11 = true,
                                                       .sessionType = "Wayland",
                                                       .waylandDisplay = "",
                                                       .expected = Session::xwayland},
                                           SessionCase{.name = "Wayland display alone",
                                                       .onX11 = true,
                                                       .sessionType = "",
                                                       .waylandDisplay = "wayland-1",
                                                       .expected = Session::xwayland},
                                           SessionCase{.name = "no X connection",
                                                       .onX11 = false,
                                                       .sessionType = "x11",
                                                       .waylandDisplay = "",
                                                       .expected = Session::none},
                                           SessionCase{.name = "no X connection under Wayland",
                                                       .onX11 = false,
                                                       .sessionType = "wayland",
                                                       .waylandDisplay = "wayland-0",
                                                       .expected = Session::none}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
