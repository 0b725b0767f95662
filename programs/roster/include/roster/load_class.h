// The Load Class command: choose a class file, load it into heap records with two gauges, sort
// the records by last name and browse them in a scrolling list; everything is released after.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "roster/student.h"

namespace roster {

// The loaded records: slot n (from 1) is record_table[n - 1]. The table grows as records come.
extern std::vector<StudentRec*> record_table;

// How many records were loaded (the loading stops at 65535).
extern uint16_t loaded_count;

// The whole command; the screen is as it was when it returns, and every record released.
void load_class_dialog();

// Sorts slots lo..hi of record_table by last name, byte by byte (capitals before small letters,
// a prefix first); equal names end in no defined order.
void sort_by_last_name(int32_t lo, int32_t hi);

// The "Loading Class..." window with both gauges empty and the scale of `total` records.
void draw_loading_window(uint32_t total);

// Both gauges after `loaded` of `total` records: the memory gauge for `free_before` (free bytes
// before the record was taken), the figures loaded and `free_after`.
void draw_gauges(uint32_t loaded, uint32_t total, uint32_t free_before, uint32_t free_after);

// One row of the list: last name, first name, id and hours, unpadded.
std::string list_row_text(const StudentRec& rec);

// The list's highlighted record and the record on its first row; the window shows 21 records.
struct ListView {
    int32_t cur = 1;
    int32_t top = 1;
};

// Moves the view for the key with scan code `scan` in a list of `count` records.
void move_in_list(ListView& view, uint8_t scan, int32_t count);

// The row (4..22) of the scroll thumb for record `cur` of `count` (row 4 for an empty list).
uint8_t scroll_thumb_row(int32_t cur, int32_t count);

// How many of the 50 cells of the records gauge are full after `loaded` of `total` records.
uint32_t records_gauge_cells(uint32_t loaded, uint32_t total);

// The memory gauge's mark for `free_bytes` of the 640 K scale: the cells from it to 50 are
// emptied (nothing when it is above 50).
uint32_t memory_gauge_mark(uint32_t free_bytes);

}  // namespace roster
