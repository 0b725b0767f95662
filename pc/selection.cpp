/*
 * Records a screen cell as the machine's selection, pulling a column or row past the edge back
 * onto the screen.
 */
#include "pc/selection.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {

void mark_selection(uint8_t column, uint8_t row) {
    machine::state().selection = {true, std::min<uint8_t>(column, kScreenColumns - 1),
                                  std::min<uint8_t>(row, kScreenRows - 1)};
}

}  // namespace pc
