#include "pc/display/window_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "pc/png.h"

namespace pc::display {

namespace {

// Beyond this many screenshots in one second something else is wrong with the folder.
constexpr int kMaxClashes = 1000;

}  // namespace

std::string screenshot_name(const std::tm& t, int n) {
    char name[64];
    std::snprintf(name, sizeof name, "screenshot-%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string s = name;
    if (n > 0) s += "-" + std::to_string(n);
    return s + ".png";
}

std::optional<std::string> write_screenshot(const Picture& picture, const std::string& dir,
                                            std::time_t now, std::string& error) {
    std::tm local{};
    localtime_r(&now, &local);
    for (int n = 0; n < kMaxClashes; ++n) {
        const std::string name = screenshot_name(local, n);
        const std::string path = dir + "/" + name;
        // Taking the name first makes sure no existing file is overwritten; the picture goes
        // through that very descriptor, so nothing put in its place meanwhile is written to.
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error = "cannot write " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        PngPicture png;
        png.width = picture.width;
        png.height = picture.height;
        png.pixels = picture.pixels.data();
        png.palette = picture.palette.data();
        // Pixels per unit across and down: the shown picture is 4:3 whatever its size.
        const uint32_t across = uint32_t(picture.width) * 3, down = uint32_t(picture.height) * 4;
        png.aspect_x = across / std::gcd(across, down);
        png.aspect_y = down / std::gcd(across, down);
        if (!write_png(fd, png)) {
            unlink(path.c_str());
            error = "cannot write " + path;
            return std::nullopt;
        }
        return name;
    }
    error = "too many screenshots in one second";
    return std::nullopt;
}

}  // namespace pc::display
