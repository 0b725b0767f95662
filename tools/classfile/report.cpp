// classfile report: every class of a folder in one table.
#include "commands.h"

namespace classfile {

int report_command(const Words&) {
    return complain("report is not built yet", 2);
}

}  // namespace classfile
