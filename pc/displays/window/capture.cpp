#include "pc/window/capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <sstream>
#include <string_view>
#include <vector>

#include "pc/host_file.h"
#include "pc/png.h"
#include "pc/scale/area_scale.h"

namespace pc::display {

namespace {

// Beyond this many screenshots in one second something else is wrong with the folder.
constexpr int kMaxClashes = 1000;
// The user's folders file is a few lines.
constexpr uint64_t kMaxDirsFileBytes = 64 << 10;

// "KIND-YYYYMMDD-HHMMSS.EXT" for local time `t`, with "-N" before the extension when `n` > 0.
std::string timestamped_name(const char* kind, const std::tm& t, int n, const char* ext) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04d%02d%02d-%02d%02d%02d", kind, t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string s = name;
    if (n > 0) s += "-" + std::to_string(n);
    return s + ext;
}

}  // namespace

std::string screenshot_name(const std::tm& t, int n) {
    return timestamped_name("screenshot", t, n, ".png");
}

std::string free_capture_path(const std::string& dir, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    std::string path;
    for (int n = 0; n < kMaxClashes; ++n) {
        path = dir + "/" + timestamped_name("capture", local, n, ".gif");
        if (access(path.c_str(), F_OK) != 0) break;
    }
    return path;
}

Picture upscaled_4_3(const Picture& picture) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0) return picture;
    // The smallest width factor that makes every row a whole number of rows too, else two.
    int fx = 2;
    for (int f = 1; f <= 8; ++f) {
        if ((w * f * 3) % (4 * h) == 0) {
            fx = f;
            break;
        }
    }
    Picture out;
    out.width = w * fx;
    out.height = out.width * 3 / 4;
    out.palette = picture.palette;
    out.pixels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* in = &picture.pixels[size_t(int64_t{y} * h / out.height) * w];
        uint8_t* row = &out.pixels[size_t(y) * out.width];
        for (int x = 0; x < out.width; ++x) row[x] = in[x / fx];
    }
    return out;
}

std::string screenshot_folder(const std::string& chosen) {
    if (!chosen.empty()) return chosen;
    const char* home_env = std::getenv("HOME");
    const std::string home = home_env && *home_env == '/' ? home_env : "";
    // The pictures folder as the user's folders file names it: XDG_PICTURES_DIR="$HOME/...",
    // else ~/Pictures.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string dirs_file = config && *config == '/' ? std::string(config) + "/user-dirs.dirs"
                                  : !home.empty()          ? home + "/.config/user-dirs.dirs"
                                                           : "";
    std::istringstream in(read_host_file(dirs_file, kMaxDirsFileBytes).text);
    std::string line, pictures = home.empty() ? "" : home + "/Pictures";
    while (std::getline(in, line)) {
        constexpr std::string_view key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        pictures = line.substr(key.size(), line.size() - key.size() - 1);
        if (pictures.rfind("$HOME", 0) == 0) pictures = home + pictures.substr(5);
    }
    struct stat st {};
    if (!pictures.empty() && pictures[0] == '/' && stat(pictures.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode)) {
        const std::string ours = pictures + "/pc-suite";
        if (mkdir(ours.c_str(), 0755) == 0 || errno == EEXIST) return ours;
    }
    // Else where the user started: the launcher has changed into the data folder by now and
    // says where it was.
    const char* started = std::getenv("PC_STARTED_IN");
    if (started && *started == '/') return started;
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

std::string fit_notice(const std::string& text, size_t columns) {
    // Characters start at every byte that does not continue a UTF-8 sequence.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    if (starts.size() <= columns) return text;
    if (columns == 0) return "";
    const size_t head = (columns - 1) / 2, tail = columns - 1 - head;
    const std::string end = tail == 0 ? "" : text.substr(starts[starts.size() - tail]);
    return text.substr(0, starts[head]) + "\u2026" + end;
}

std::optional<std::string> write_screenshot(const Picture& picture, const std::string& text,
                                            const std::string& dir, std::time_t now, bool raw,
                                            std::string& error) {
    std::tm local{};
    localtime_r(&now, &local);
    for (int n = 0; n < kMaxClashes; ++n) {
        const std::string name = screenshot_name(local, n);
        const std::string path = dir + "/" + name;
        // Taking the name first makes sure no existing file is overwritten; the picture goes
        // through that very descriptor, so nothing put in its place meanwhile is written to.
        const OpenedHostFile file = open_host_file(path, O_WRONLY | O_CREAT | O_EXCL);
        if (!file) {
            if (file.fault.system_error == EEXIST) continue;
            error = "cannot write " + path + ": " + file.fault.reason();
            return std::nullopt;
        }
        const int fd = file.fd;
        // The text beside it takes its name the same way: a file of that name is never
        // replaced, and the pair moves on to the next name.
        const std::string text_path = path.substr(0, path.size() - 4) + ".txt";
        OpenedHostFile text_file;
        if (!text.empty()) {
            text_file = open_host_file(text_path, O_WRONLY | O_CREAT | O_EXCL);
            if (!text_file) {
                ::close(fd);
                unlink(path.c_str());
                if (text_file.fault.system_error == EEXIST) continue;
                error = "cannot write " + text_path + ": " + text_file.fault.reason();
                return std::nullopt;
            }
        }
        // Neither file stays when the pair cannot be written whole.
        const auto fail = [&](const std::string& why) {
            unlink(path.c_str());
            if (text_file) ::close(text_file.fd);
            if (!text.empty()) unlink(text_path.c_str());
            error = why;
            return std::nullopt;
        };
        // The text goes in at once, before the picture, so that its file is empty only for
        // the moment of one write.
        if (text_file) {
            const bool written = write_all(text_file.fd, text.data(), text.size());
            const int why = errno;
            const int closed = ::close(text_file.fd);
            text_file.fd = -1;
            if (!written || closed != 0) {
                ::close(fd);
                return fail("cannot write " + text_path + ": " +
                            std::strerror(written ? errno : why));
            }
        }
        const Picture shown = raw ? Picture{} : upscaled_4_3(picture);
        const Picture& p = raw ? picture : shown;
        PngPicture png;
        png.width = p.width;
        png.height = p.height;
        png.pixels = p.pixels.data();
        png.palette = p.palette.data();
        // Where the 4:3 shape takes more than whole blocks (text: 2.7 rows a row), the picture is
        // filtered by area as the window shows it, in true colour.
        std::vector<uint32_t> rgb;
        if (!raw && (p.width % picture.width != 0 || p.height % picture.height != 0)) {
            uint32_t colours[256];
            for (int i = 0; i < 256; ++i) {
                const DacEntry& c = picture.palette[size_t(i)];
                colours[i] = uint32_t(widen_dac(c[0])) << 16 | uint32_t(widen_dac(c[1])) << 8 |
                             widen_dac(c[2]);
            }
            rgb.resize(size_t(p.width) * p.height);
            AreaScaler().draw(picture, colours, p.width, p.height, rgb.data(), p.width);
            png.rgb = rgb.data();
        }
        if (raw) {
            // Pixels per unit across and down: the shown picture is 4:3 whatever its size.
            const uint32_t across = uint32_t(p.width) * 3, down = uint32_t(p.height) * 4;
            png.aspect_x = across / std::gcd(across, down);
            png.aspect_y = down / std::gcd(across, down);
        }
        std::string why;
        if (!write_png(fd, png, why)) return fail("cannot write " + path + ": " + why);
        return name;
    }
    error = "too many screenshots in one second";
    return std::nullopt;
}

}  // namespace pc::display
