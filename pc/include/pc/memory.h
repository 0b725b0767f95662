// The PC's memory as the programs see it: a few real-mode segments, as byte arrays.
#pragma once
#include <cstdint>

namespace pc {

inline constexpr uint16_t kGraphicsSegment = 0xA000;    // mode-13h framebuffer, 64000 bytes used
inline constexpr uint16_t kMonoTextSegment = 0xB000;    // text page in mode 7
inline constexpr uint16_t kColourTextSegment = 0xB800;  // text page in modes 0..3
inline constexpr uint16_t kBiosDataSegment = 0x0040;

inline constexpr uint16_t kBiosVideoModeOffset = 0x49;  // byte: current video mode
inline constexpr uint16_t kBiosTimeOfDayOffset = 0x6C;  // 32-bit tick count since midnight

// The whole 64 KiB of segment `seg` (any offset 0..65535 is valid), or nullptr for a segment
// this machine does not have. Writes into the video segments show on the display.
uint8_t* segment(uint16_t seg);

// The byte at 0040:0049: the BIOS current video mode.
uint8_t bios_video_mode();

}  // namespace pc
