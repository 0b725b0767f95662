#include "roster/settings.h"

namespace roster {

Settings settings;

void set_default_settings() {
    settings.program_dir = "C:\\TALVERIN";
    settings.class_dir = "C:\\TALVERIN\\CLASSDAT";
    settings.backup_dir = "C:\\TALVERIN\\BACKUP";
    settings.help_dir = "C:\\TALVERIN\\HELP";
    settings.class_file = {"FRESHMAN.DAT", "SOPHMR.DAT", "JUNIOR.DAT", "SENIOR.DAT"};
    settings.index_file = "SCHOOL.IND";
    settings.autosave_on = true;
    settings.autosave_choice = 5;
    // The start-up period is 1800 ticks, not the 65520 the Auto-save dialog stores for 1 hour.
    settings.autosave_ticks = 1800;
}

}  // namespace roster
