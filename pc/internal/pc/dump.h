// The dumps of the machine's state: NAME.json always, NAME.txt in text modes, NAME.png in 13h.
#pragma once
#include <string>

namespace pc::machine {

// Writes the dump `name` into the dump folder (nothing when no folder is set).
void write_dump(const std::string& name);

}  // namespace pc::machine
