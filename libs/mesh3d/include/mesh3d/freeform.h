// The freeform object file (BOX.DAT): twelve integers per quad, x1 y1 z1 .. x4 y4 z4, the rest
// of the line after the twelfth a comment; a file unit is two model units.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "mesh3d/mesh.h"

namespace mesh3d {

// Replaces the mesh with the quads of the named file, scaled by 512, after writing one empty
// line to the text screen. A file that cannot be opened ends the program with the run-time
// error of the open (2 when missing); a malformed number with error 106. Returns false, with
// the mesh left empty and nothing allocated, when the file holds more than MaxQuads quads.
bool LoadFreeformObject(std::string_view name);

// The reader under LoadFreeformObject, for any byte source.
using FreeformNumbers = std::array<int32_t, 12>;
enum class FreeformStatus : uint8_t { Ok, BadNumber, TooManyQuads };

// Fills `buffer` with up to `capacity` bytes of the source; 0 at its physical end.
using ReadBytes = std::function<uint32_t(char* buffer, uint32_t capacity)>;

// Reads quads until the end of the text (the physical end or a Ctrl-Z, tested only before a
// quad; numbers missing inside the last quad read as 0). Numbers are decimal with an optional
// sign, or "$" hexadecimal, separated by characters of code 32 or below. Stops with BadNumber
// at a token that is no number, and with TooManyQuads at a quad past `max_quads`.
FreeformStatus ReadFreeform(const ReadBytes& read, std::vector<FreeformNumbers>& quads,
                            int32_t max_quads = MaxQuads);

}  // namespace mesh3d
