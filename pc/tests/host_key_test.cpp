// Host keys as the settings name them, and as a terminal tells them apart.
#include "pc/display/host_key.h"

#include <gtest/gtest.h>

namespace {

TEST(HostKeys, NamesParse) {
    using pc::display::HostKey;
    using pc::display::parse_host_key;
    EXPECT_EQ(parse_host_key("Ctrl+F11"), (HostKey{true, false, false, "F11"}));
    EXPECT_EQ(parse_host_key("alt+enter"), (HostKey{false, true, false, "Enter"}));
    EXPECT_EQ(parse_host_key("pause"), (HostKey{false, false, false, "Pause"}));
    for (const char* bad : {"", "Ctrl+", "+F1", "F13", "Ctrl+Hyper+A", "AB", "Ctrl+é"})
        EXPECT_FALSE(parse_host_key(bad)) << bad;
}

// A terminal tells host keys apart by the BIOS key its decoder makes of them.
TEST(HostKeys, TheirBiosKeysInATerminal) {
    using pc::BiosKey;
    const struct {
        const char* name;
        std::optional<BiosKey> key;
    } cases[] = {
        {"F11", BiosKey{0, 0x85}},     {"Shift+F12", BiosKey{0, 0x88}},
        {"F1", BiosKey{0, 0x3B}},      {"Alt+F10", BiosKey{0, 0x71}},
        {"Ctrl+P", BiosKey{16, 0}},    {"Pause", std::nullopt},
        {"Ctrl+Alt+F1", std::nullopt}, {"P", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto k = pc::display::bios_key_of(*pc::display::parse_host_key(c.name));
        EXPECT_EQ(k, c.key) << c.name;
    }
}

}  // namespace
