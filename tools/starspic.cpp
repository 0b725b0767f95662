// Makes STARS.PIC, the title picture of skyintro: a starfield with a faint band of the Milky Way,
// in the picture-file format of the gfx13 unit (red, green and blue records, 200 pixel rows and
// a 201st row, 320 bytes each). Deterministic: the same file on every run.
//
//   starspic [OUTPUT]      (default STARS.PIC)
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string_view>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Palette ranges: haze of the band, then star colours by brightness level.
constexpr int kHazeFirst = 1, kHazeLevels = 32;        // 1..32
constexpr int kWhiteFirst = 33, kWhiteLevels = 64;     // 33..96
constexpr int kBlueFirst = 97, kBlueLevels = 32;       // 97..128
constexpr int kYellowFirst = 129, kYellowLevels = 32;  // 129..160
constexpr int kRedFirst = 161, kRedLevels = 32;        // 161..192

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

std::array<Rgb, 256> make_palette() {
    std::array<Rgb, 256> pal{};
    auto scale = [](int v, int num, int den) { return static_cast<uint8_t>(v * num / den); };
    for (int i = 0; i < kHazeLevels; ++i) {  // a faint blue-grey, at most (16, 17, 21)
        pal[kHazeFirst + i] = {scale(i, 16, 31), scale(i, 17, 31), scale(i, 21, 31)};
    }
    for (int i = 0; i < kWhiteLevels; ++i) {
        const auto v = static_cast<uint8_t>(8 + i * 55 / 63);
        pal[kWhiteFirst + i] = {v, v, v};
    }
    for (int i = 0; i < 32; ++i) {
        const int v = 24 + i * 39 / 31;
        pal[kBlueFirst + i] = {scale(v, 3, 4), scale(v, 7, 8), static_cast<uint8_t>(v)};
        pal[kYellowFirst + i] = {static_cast<uint8_t>(v), scale(v, 7, 8), scale(v, 1, 2)};
        pal[kRedFirst + i] = {static_cast<uint8_t>(v), scale(v, 1, 2), scale(v, 1, 4)};
    }
    return pal;
}

// Smooth value noise in 0..1 from a hashed lattice, a few octaves.
double lattice(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double noise(double x, double y) {
    double sum = 0, weight = 0, amp = 1;
    for (int octave = 0; octave < 4; ++octave) {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const double fx = x - ix, fy = y - iy;
        const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const double top = lattice(ix, iy) + sx * (lattice(ix + 1, iy) - lattice(ix, iy));
        const double bottom =
            lattice(ix, iy + 1) + sx * (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1));
        sum += amp * (top + sy * (bottom - top));
        weight += amp;
        amp /= 2;
        x *= 2;
        y *= 2;
    }
    return sum / weight;
}

// Strength of the band at a pixel, 0..1: a soft stripe from lower left to upper right.
double band(int x, int y) {
    const double nx = 110, ny = 320;  // normal of the line through (0, 165) and (320, 55)
    const double len = std::hypot(nx, ny);
    const double d = (nx * x + ny * (y - 165)) / len;
    return std::exp(-d * d / (2 * 24.0 * 24.0));
}

using Picture = std::vector<uint8_t>;

void put_star(Picture& pic, int x, int y, uint8_t index) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) pic[y * kWidth + x] = index;
}

// A star of `level` (0..1) in colour class 0 white, 1 blue, 2 yellow, 3 red.
uint8_t star_index(int colour, double level) {
    const int firsts[] = {kWhiteFirst, kBlueFirst, kYellowFirst, kRedFirst};
    const int levels[] = {kWhiteLevels, kBlueLevels, kYellowLevels, kRedLevels};
    const int l = std::clamp(static_cast<int>(level * levels[colour]), 0, levels[colour] - 1);
    return static_cast<uint8_t>(firsts[colour] + l);
}

Picture make_picture() {
    Picture pic(kWidth * kHeight, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double haze = band(x, y) * (0.35 + 0.65 * noise(x / 23.0, y / 23.0));
            const int level = static_cast<int>(haze * kHazeLevels);
            if (level > 2) pic[y * kWidth + x] = static_cast<uint8_t>(kHazeFirst + level - 1);
        }
    }
    std::mt19937 rng(19970322u);
    auto unit = [&] { return double(rng()) / 4294967296.0; };
    auto colour_class = [&] {
        const double c = unit();
        return c < 0.86 ? 0 : c < 0.93 ? 1 : c < 0.97 ? 2 : 3;
    };
    // Faint stars everywhere and more of them in the band; few bright ones.
    for (int n = 0; n < 2600; ++n) {
        const int x = static_cast<int>(unit() * kWidth), y = static_cast<int>(unit() * kHeight);
        if (n >= 1500 && unit() > band(x, y)) continue;
        const double level = 0.15 + 0.85 * std::pow(unit(), 3.0);
        put_star(pic, x, y, star_index(colour_class(), level));
    }
    // A dozen bright stars with a small cross of light.
    for (int n = 0; n < 12; ++n) {
        const int x = 4 + static_cast<int>(unit() * (kWidth - 8));
        const int y = 4 + static_cast<int>(unit() * (kHeight - 8));
        const int colour = n % 4 == 3 ? colour_class() : 0;
        put_star(pic, x, y, star_index(colour, 1.0));
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            put_star(pic, x + dx, y + dy, star_index(colour, 0.55));
        }
    }
    return pic;
}

constexpr const char* kUsage =
    "usage: starspic [OUTPUT]\n"
    "Writes skyintro's title picture to OUTPUT (default STARS.PIC); the same file every time.\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A name that looks like an option is refused rather than written: ./-name writes such a file.
    if (argc > 2 || first.starts_with("-")) {
        if (first.starts_with("-")) std::fprintf(stderr, "starspic: unknown option %s\n", argv[1]);
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = argc > 1 ? argv[1] : "STARS.PIC";
    const std::array<Rgb, 256> pal = make_palette();
    const Picture pic = make_picture();

    std::vector<uint8_t> file;
    for (int component = 0; component < 3; ++component) {
        std::array<uint8_t, kWidth> record{};  // bytes 0 and 256..319 are not used
        for (int k = 1; k <= 255; ++k) {
            record[k] = component == 0 ? pal[k].r : component == 1 ? pal[k].g : pal[k].b;
        }
        file.insert(file.end(), record.begin(), record.end());
    }
    file.insert(file.end(), pic.begin(), pic.end());
    file.insert(file.end(), kWidth, 0);  // the 201st row, read and never shown

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "starspic: cannot write %s\n", path);
        return 1;
    }
    return 0;
}
