// Text as spreadsheets write it, made into the UTF-8 the tool reads and the code page 437 a
// class file stores.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "result.h"

namespace classfile {

enum class Encoding : uint8_t { utf8, cp1252 };

// The file's text as UTF-8 in Unicode's composed form (NFC): a UTF-8 byte-order mark dropped,
// UTF-16 with its byte-order mark decoded, Windows-1252 decoded when `encoding` says so. Text
// that is not UTF-8 fails naming its line, with the hint `--encoding cp1252` when it reads as
// Windows-1252.
Result<std::string> decode_text(std::string_view bytes, Encoding encoding);

// Valid UTF-8 in Unicode's composed form (NFC); by utf8proc on the host, by the browser's
// String.normalize in the web build.
std::optional<std::string> composed_form(const std::string& utf8);

// Decodes the UTF-8 character at `pos` and moves past it; U+FFFD for a malformed byte.
char32_t next_char(std::string_view text, size_t& pos);

// A name in code page 437 (at most 15 characters). A character the PC cannot show fails with
// its code point and the nearest spelling the PC has, which `transliterate` takes instead.
Result<std::string> cp437_name(std::string_view utf8, std::string_view what, bool transliterate);

// Code page 437 text as UTF-8.
std::string utf8_of_cp437(std::string_view text);

}  // namespace classfile
