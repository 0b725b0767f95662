// What the web page asks the machine about the files it takes into the program's folder.
#include <emscripten.h>

#include <string>

#include "pc/dos.h"

// Why the page's upload refuses a file of the name `name` (UTF-8), for the person who chose it;
// "" when the program's DOS folder can hold it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pc_web_name_refusal(const char* name) {
    static std::string reason;
    reason = pc::dos::name_refusal(name).value_or("");
    return reason.c_str();
}
