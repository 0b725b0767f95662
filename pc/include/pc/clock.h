// Time as the machine keeps it: nanoseconds, and the display refresh that paces the machine (the
// VGA's vertical refresh in modes 3, 7 and 13h, 70 a second).
#pragma once
#include <cstdint>

namespace pc {

inline constexpr int64_t kSecondNs = 1'000'000'000;
inline constexpr int64_t kRefreshesPerSecond = 70;

// Index of the refresh at time `t_ns` (0 before time 0).
uint64_t refresh_at(int64_t t_ns);
// The first nanosecond of `refresh`.
int64_t refresh_start(uint64_t refresh);

// The host's monotonic clock in nanoseconds.
int64_t host_ns();

}  // namespace pc
