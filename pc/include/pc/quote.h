// Outside text quoted for an error line: what a terminal would act on is shown, not sent.
#pragma once
#include <string>
#include <string_view>

namespace pc {

// `text` with every control byte (below 20h, 7Fh, and 80h..9Fh unless it is part of a UTF-8
// character from U+00A0 up) written \xNN; a UTF-8 C1 control (U+0080..U+009F) is written as
// its two bytes.
std::string escaped(std::string_view text);

// escaped(text) in double quotes.
std::string quoted(std::string_view text);

}  // namespace pc
