/*
 * Converts between nanoseconds and refresh numbers in whole numbers; `refresh_start` rounds up
 * where `refresh_at` rounds down, so converting a refresh to its start and back returns it.
 */
#include "pc/clock.h"

#include <chrono>

namespace pc {

uint64_t refresh_at(int64_t t_ns) {
    if (t_ns < 0) return 0;
    // 128 bits keep the product from overflowing.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t_ns) * kRefreshesPerSecond /
                                 kSecondNs);
}

int64_t refresh_start(uint64_t refresh) {
    auto ns = (static_cast<unsigned __int128>(refresh) * kSecondNs + kRefreshesPerSecond - 1) /
              kRefreshesPerSecond;
    return static_cast<int64_t>(ns);
}

int64_t host_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace pc
