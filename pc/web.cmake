# The machine for the web build (emscripten): pc without libpng, zlib or the settings file (so
# without PNG dumps or animated PNGs; its captures are GIFs), with the VGA font compiled in,
# headless, and the browser's display pc_display_web, which a program links instead of
# pc_displays. Every program becomes NAME.js + NAME.wasm, a module the site's page starts (site/pc-web.js).
set(PC_WEB_FONT "" CACHE FILEPATH "the VGA font as 256 glyphs of 16 bytes (tools/vgafont makes it)")
if(NOT EXISTS "${PC_WEB_FONT}")
  message(FATAL_ERROR "the web build needs -DPC_WEB_FONT=FILE, made by the native build's vgafont")
endif()

file(GLOB sources CONFIGURE_DEPENDS *.cpp)
# No modules to load: the codecs of codecs/ are left out, png_none.cpp and capture_none.cpp
# stand in; nor other programs to share a file with: host_lock_none.cpp stands in for the locks.
list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/modules.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/host_lock.cpp)
add_library(pc STATIC ${sources} ${CMAKE_CURRENT_BINARY_DIR}/vga_font.cpp)
target_include_directories(pc PUBLIC include PRIVATE internal)
target_compile_definitions(pc PRIVATE PC_NO_SETTINGS_FILE)

add_library(pc_internal INTERFACE)
target_include_directories(pc_internal INTERFACE internal)
target_link_libraries(pc_internal INTERFACE pc)

# The font as a source file, where the native build reads the console's.
file(READ "${PC_WEB_FONT}" font_hex HEX)
string(LENGTH "${font_hex}" font_digits)
if(NOT font_digits EQUAL 8192)
  message(FATAL_ERROR "${PC_WEB_FONT} is not 256 glyphs of 16 bytes")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," font_bytes "${font_hex}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PC_WEB_FONT}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/vga_font.cpp CONTENT [[
// The VGA font of the web build, made by the build from the console font (tools/vgafont).
#include "pc/psf.h"

namespace pc::display {

namespace {
constexpr uint8_t kBytes[4096] = {${font_bytes}};
}  // namespace

Result<Cp437Font> load_vga_font() {
    Cp437Font font{};
    for (int code = 0; code < 256; ++code)
        for (int row = 0; row < 16; ++row) font[code][row] = kBytes[code * 16 + row];
    return font;
}

}  // namespace pc::display
]])
