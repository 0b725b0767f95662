/*
 * Builds the escape sequences that show a PNG through the kitty graphics protocol and take it away
 * again. Both appending functions only add to the caller's string, and they share image id 1, so a
 * new picture replaces the one before it.
 */
#include "pc/terminal/kitty.h"

#include <algorithm>

namespace pc::display {

namespace {

// A multiple of 4, so no cut splits a base64 group: 5000 characters go out as 4096 with m=1, then
// 904 with m=0.
constexpr size_t kPiece = 4096;  // base64 bytes a command carries at most

std::string base64(std::string_view data) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t i = 0; i < data.size(); i += 3) {
        const size_t n = std::min<size_t>(3, data.size() - i);
        uint32_t v = static_cast<uint8_t>(data[i]) << 16;
        if (n > 1) v |= static_cast<uint8_t>(data[i + 1]) << 8;
        if (n > 2) v |= static_cast<uint8_t>(data[i + 2]);
        out += kDigits[v >> 18 & 63];
        out += kDigits[v >> 12 & 63];
        out += n > 1 ? kDigits[v >> 6 & 63] : '=';
        out += n > 2 ? kDigits[v & 63] : '=';
    }
    return out;
}

}  // namespace

void append_kitty_image(std::string& out, std::string_view png, int columns, int rows) {
    append_kitty_removal(out);
    const std::string data = base64(png);
    for (size_t at = 0; at < data.size() || at == 0; at += kPiece) {
        const bool last = at + kPiece >= data.size();
        out += "\x1b_G";
        if (at == 0) {
            // Only the first piece describes the image; q=2 keeps the terminal's replies out of
            // the keyboard input.
            out += "a=T,f=100,i=1,q=2,C=1,c=" + std::to_string(columns) +
                   ",r=" + std::to_string(rows) + ",";
        }
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, kPiece);
        out += "\x1b\\";
        if (data.empty()) break;
    }
}

void append_kitty_removal(std::string& out) {
    out += "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";
}

}  // namespace pc::display
