// The web build has no libpng: its dumps go without their pictures.
#include <unistd.h>

#include "pc/png.h"

namespace pc {

bool write_png(int fd, const PngPicture&, std::string& error) {
    error = "this build of the suite writes no pictures";
    close(fd);
    return false;
}

}  // namespace pc
