// Window ids as XScreenSaver (XSCREENSAVER_WINDOW) and users (--window-id)
// write them.

#include <gtest/gtest.h>

#include <optional>

#include "frontends/window/window_settings.hpp"

namespace lattice {
namespace {

TEST(WindowId, ReadsHexadecimalWithPrefixAndDecimal) {
  const struct {
    const char* text;
    std::optional<unsigned long> id;
  } cases[] = {
      {"0x1e00004", 0x1e00004},  // as xwininfo prints it, and XScreenSaver sets it
      {"0X1E00004", 0x1e00004},
      {"31457284", 31457284},
      {"0xffffffff", 0xffffffffUL},
      {"4294967295", 4294967295UL},
      {"010", 10},  // no octal: a leading zero is decimal
      // Not ids: nothing, no digits after the prefix, zero (None), signs,
      // trailing text, spaces, more than 32 bits.
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"0", std::nullopt},
      {"0x0", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"12a", std::nullopt},
      {"0x1g", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"0x100000000", std::nullopt},
      {"4294967296", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseWindowId(c.text), c.id) << '"' << c.text << '"';
}

}  // namespace
}  // namespace lattice
