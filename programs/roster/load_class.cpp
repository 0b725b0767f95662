/*
 * Carries out one load of a class from choice to release: a class year is picked, its file is read
 * into heap records, the records are sorted and then browsed until Escape. The steps share
 * record_table and loaded_count, which the loader fills, the sort reorders and the list reads by
 * 1-based slot. Each stage draws over the last, so saved screens are put back between them: the
 * list window is drawn before loading and reappears when the gauges go. The row, gauge and
 * scrolling arithmetic is kept in small functions that depend only on their arguments.
 */
#include "roster/load_class.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>

#include "pc/heap.h"
#include "pc/selection.h"
#include "roster/class_file.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace roster {

// Owns its records: each pointer is a pc::heap block of sizeof(StudentRec) bytes, so it must go
// back through release_records, since clearing the vector alone would free nothing.
std::vector<StudentRec*> record_table;
// Keeps the last load's figure after the records are released; the next load starts it again from
// 0.
uint16_t loaded_count = 0;

namespace {

// "Senoir" is the program's own spelling, kept (HACKING.md, kept quirks).
constexpr std::array<std::string_view, 4> kClassNames = {"Freshman  ", "Sophomore ", "Junior    ",
                                                         "Senoir    "};
constexpr std::array<std::string_view, 4> kListTitles = {"Freshman Class", "Sophomore Class",
                                                         "Junior Class", "Senior Class"};

// Loading stops once fewer free heap bytes than this remain, so a class too big for memory is
// listed only in part.
constexpr uint32_t kLowMemoryBytes = 4000;
constexpr uint32_t kGaugeFullScaleBytes = 640 * 1024;
constexpr uint32_t kGaugeCells = 50;
// The largest value loaded_count can hold; one more record would wrap it to 0.
constexpr uint16_t kMaxRecords = 65535;
constexpr int32_t kPageRecords = 20;  // a page moves by 20; the window shows 21
// End jumps at least this far, and move_in_list then cuts the position back to the last record.
constexpr int32_t kEndOfList = 30000;

constexpr uint8_t kEmptyCell = 0xB0;  // ░
constexpr uint8_t kFullCell = 0xB2;   // ▓
constexpr uint8_t kArrowUp = 30;      // ▲
constexpr uint8_t kArrowDown = 31;    // ▼
constexpr uint8_t kScrollColumn = 68;

// round(num / den * scale), halves away from zero, for non-negative values.
uint32_t rounded_share(uint64_t num, uint64_t den, uint64_t scale) {
    // Adding half the divisor before an integer division does the rounding: 1 of 3 on a scale of
    // 50 gives (100 + 3) / 6 = 17. `den` must not be 0, so callers with a variable total test it
    // first.
    return static_cast<uint32_t>((2 * num * scale + den) / (2 * den));
}

uint8_t class_row(int klass) {
    return static_cast<uint8_t>(7 + 2 * klass);
}

// Returns the pointer itself by reference so the sort can swap slots without moving records. `n`
// is not checked and must lie in 1..record_table.size().
StudentRec*& slot(int32_t n) {
    return record_table[static_cast<size_t>(n - 1)];
}

bool name_less(const Name15& a, const Name15& b) {
    // A length byte above 15 is held to the array's size, so a damaged record cannot send the
    // comparison past the field.
    auto a_end = a.chars.begin() + std::min<size_t>(a.length, a.chars.size());
    auto b_end = b.chars.begin() + std::min<size_t>(b.length, b.chars.size());
    return std::lexicographical_compare(a.chars.begin(), a_end, b.chars.begin(), b_end);
}

std::string repeated(uint8_t ch, size_t count) {
    return std::string(count, static_cast<char>(ch));
}

// The chooser: the class picked with Enter (its file exists), or 0 after Escape.
int choose_class() {
    draw_window("Load Class", 5, 5, 75, 17, kWhite, kBlack);
    write_at("Class       Filename       In Directory?       # of Records", 9, 6, kLightGrey,
             kBlack);
    write_at("\xC7" + repeated(0xC4, 69) + "\xB6", 5, 7, kWhite, kBlack);
    for (int k = 1; k <= 4; ++k) {
        write_at(kClassNames[k - 1], 9, class_row(k), kLightGrey, kBlack);
        write_at(settings.class_file[k - 1], 21, class_row(k), kLightGrey, kBlack);
    }
    // The answers are kept because Enter tests them later: a class shown as "No" cannot be chosen.
    std::array<bool, 4> exists{};
    for (int k = 1; k <= 4; ++k) exists[k - 1] = file_exists(settings.class_file[k - 1]);
    for (int k = 1; k <= 4; ++k) {
        if (exists[k - 1]) {
            write_at("Yes", 36, class_row(k), kLightGrey, kBlack);
            ClassReader reader = open_class_for_reading(settings.class_file[k - 1]);
            write_at(id_text(static_cast<int32_t>(reader.record_count)), 56, class_row(k), 7, 0);
            close_class(reader);
        } else {
            write_at("No", 36, class_row(k), kLightGrey, kBlack);
        }
    }
    // No highlight is drawn yet, so the first pass always paints, whatever key it finds.
    int sel = 1, prev = 0;
    for (;;) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        if (scan == kScanUp) --sel;
        if (scan == kScanDown) ++sel;
        if (sel < 1) sel = 4;
        if (sel > 4) sel = 1;
        // The loop polls without waiting, so repainting only on a change avoids redrawing on every
        // idle pass.
        if (sel != prev) {
            for (int k = 1; k <= 4; ++k) {
                if (k == sel) {
                    paint_attr(8, class_row(k), 74, class_row(k), kBlack, kLightGrey);
                    pc::mark_selection(7, static_cast<uint8_t>(class_row(k) - 1));
                } else {
                    paint_attr(8, class_row(k), 74, class_row(k), kLightGrey, kBlack);
                }
            }
        }
        prev = sel;
        if (ch == kKeyEscape) return 0;
        if (ch == kKeyEnter && exists[sel - 1]) return sel;
    }
}

// Reads the class file into heap records under the two gauges.
void load_records(const std::string& name) {
    ClassReader reader = open_class_for_reading(name);
    const uint32_t total = reader.record_count;
    loaded_count = 0;
    {
        // Lives only in this block, so the list window is back on the screen before the sort
        // starts.
        const SavedScreen gauges;
        draw_loading_window(total);
        ClassFileRecord record{};
        // A file that could not be opened has a total of 0, which skips the loop and leaves an
        // empty list.
        while (reader.next_record < total && loaded_count < kMaxRecords) {
            const uint32_t free_bytes = pc::heap::total_free();
            if (free_bytes < kLowMemoryBytes) break;
            // Reading comes before the allocation, so a failed read takes no heap block and leaves
            // the count and the table in step.
            if (!read_class_record(reader, record)) break;
            ++loaded_count;
            auto* rec = new (pc::heap::alloc(sizeof(StudentRec))) StudentRec;
            record_table.push_back(rec);
            draw_gauges(loaded_count, total, free_bytes, pc::heap::total_free());
            copy_from_class_record(record, *rec);
        }
        close_class(reader);
    }
    if (loaded_count > 0) sort_by_last_name(1, loaded_count);
}

void draw_list(const ListView& view) {
    const int32_t count = loaded_count;
    // Here scrolling puts different records on a row, so each is padded to 55 cells to wipe the
    // old text. Reading 21 slots from `top` stays in range because move_in_list keeps `top` at or
    // below count - 20.
    if (count > 21) {
        for (int32_t k = 1; k <= 21; ++k) {
            int32_t r = view.top + k - 1;
            write_padded(list_row_text(*slot(r)), 13, static_cast<uint8_t>(k + 2), 55, 3,
                         r == view.cur ? 0x70 : 0x07);
            if (r == view.cur) pc::mark_selection(12, static_cast<uint8_t>(k + 1));
        }
    } else {
        for (int32_t k = 1; k <= count; ++k) {
            bool current = k == view.cur;
            // Cut at the window's inner edge, short of the scroll bar.
            const std::string row = list_row_text(*slot(k)).substr(0, kScrollColumn - 16);
            write_at(row, 16, static_cast<uint8_t>(k + 2), current ? 0 : 7, current ? 7 : 0);
            if (current) pc::mark_selection(15, static_cast<uint8_t>(k + 1));
        }
    }
    const uint8_t thumb = scroll_thumb_row(view.cur, count);
    for (uint8_t row = 4; row <= 22; ++row) {
        if (row == thumb) {
            put_cell(kFullCell, kScrollColumn, row, kWhite, kBlack);
        } else {
            put_cell(kEmptyCell, kScrollColumn, row, kLightGrey, kBlack);
        }
    }
}

void browse_list() {
    ListView view;
    // No record has number 0, so the first pass always draws the list.
    int32_t prev = 0;
    status_line("F1 Help \xB3 Scroll Up & Down, Enter for Detail");
    for (;;) {
        uint8_t ch = 0, scan = 0;
        poll_key(ch, scan);
        move_in_list(view, scan, loaded_count);
        if (view.cur != prev) draw_list(view);
        prev = view.cur;
        if (ch == kKeyEscape) return;
    }
}

void release_records() {
    for (StudentRec*& rec : record_table) {
        pc::heap::release(rec, sizeof(StudentRec));
        rec = nullptr;
    }
    record_table.clear();
}

}  // namespace

void load_class_dialog() {
    // Loading appends to the table, so it must be empty for slot 1 to be the first new record.
    release_records();
    const SavedScreen desktop;
    int klass = choose_class();
    desktop.restore();
    if (klass != 0) {
        draw_window(kListTitles[klass - 1], 12, 2, 68, 24, kWhite, kBlack);
        put_cell(kArrowUp, kScrollColumn, 3, kBlack, kLightGrey);
        put_cell(kArrowDown, kScrollColumn, 23, kBlack, kLightGrey);
        for (uint8_t row = 4; row <= 22; ++row)
            put_cell(kEmptyCell, kScrollColumn, row, kBlack, kLightGrey);
        load_records(settings.class_file[klass - 1]);
        browse_list();
        desktop.restore();
        release_records();
    }
}

void draw_loading_window(uint32_t total) {
    draw_window("Loading Class...", 3, 7, 78, 15, kWhite, kBlack);
    write_at("Records Loaded: " + repeated(kEmptyCell, kGaugeCells), 7, 9, kLightGrey, kBlack);
    write_at("                0                                              " +
                 id_text(static_cast<int32_t>(total)),
             7, 10, 7, 0);
    write_at("Memory Avail:", 7, 12, kLightGrey, kBlack);
    write_at("                0 K                                          640 K", 7, 13,
             kLightGrey, kBlack);
    // This gauge starts full, in columns 23..72, and draw_gauges only takes cells away.
    write_at(repeated(kFullCell, kGaugeCells), 23, 12, kWhite, kBlack);
}

void draw_gauges(uint32_t loaded, uint32_t total, uint32_t free_before, uint32_t free_after) {
    const uint32_t t = records_gauge_cells(loaded, total);
    for (uint32_t c = 1; c <= t; ++c)
        put_cell(kFullCell, static_cast<uint8_t>(22 + c), 9, kWhite, kBlack);
    // From the mark to the end the memory gauge empties; at mark 0 that takes in column 22 too.
    for (uint32_t c = memory_gauge_mark(free_before); c <= kGaugeCells; ++c) {
        put_cell(kEmptyCell, static_cast<uint8_t>(22 + c), 12, kLightGrey, kBlack);
    }
    write_at(id_text(static_cast<int32_t>(loaded)) + " ", 8, 10, 15, 0);
    // The trailing space wipes the digit left over when the figure gets shorter, as from 10000 to
    // 9999.
    write_at(id_text(static_cast<int32_t>(free_after)) + " ", 8, 13, 15, 0);
}

// Partitions around the middle slot's name. For C, A, B the pivot is A: slots 1 and 2 swap, giving
// A, C, B, and the scans cross at i = 2, j = 1. The loop goes on with slots 2..3 and swaps them
// into A, B, C.
void sort_by_last_name(int32_t lo, int32_t hi) {
    // The smaller part is sorted by a call and the larger by the loop, so the depth stays small.
    while (lo < hi) {
        int32_t i = lo, j = hi;
        const Name15 pivot = slot((lo + hi) / 2)->last_name;
        do {
            while (name_less(slot(i)->last_name, pivot)) ++i;
            while (name_less(pivot, slot(j)->last_name)) --j;
            // Equal names are swapped too; moving both indexes on afterwards is what lets the loop
            // end when names repeat.
            if (i <= j) {
                std::swap(slot(i), slot(j));
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - lo < hi - i) {
            if (lo < j) sort_by_last_name(lo, j);
            lo = i;
        } else {
            if (i < hi) sort_by_last_name(i, hi);
            hi = j;
        }
    }
}

std::string list_row_text(const StudentRec& rec) {
    return name_text(rec.last_name) + "  " + name_text(rec.first_name) + "  " + id_text(rec.id) +
           "      " + hours_text(rec.hours) + "   ";
}

void move_in_list(ListView& view, uint8_t scan, int32_t count) {
    switch (scan) {
        case kScanDown:
            ++view.cur;
            break;
        case kScanPgDn:
            view.cur += kPageRecords;
            break;
        case kScanUp:
            --view.cur;
            break;
        case kScanPgUp:
            view.cur -= kPageRecords;
            break;
        case kScanHome:
            view.cur = 0;
            break;
        case kScanEnd:
            view.cur = std::max(kEndOfList, count);
            break;
    }
    // The limits apply after any key: Home's 0 becomes 1 and End's large value becomes `count`.
    if (view.cur < 1) view.cur = 1;
    if (view.cur > count) view.cur = std::max(count, 1);  // an empty list keeps record 1
    // Scrolls just enough to keep `cur` among the 21 rows. In a list of 100, Page Down from 1
    // gives 21 with `top` still 1, the next gives 41 with `top` 21, and End gives 100 with `top`
    // 80.
    if (view.cur - kPageRecords > view.top) view.top = view.cur - kPageRecords;
    if (view.top > view.cur) view.top = view.cur;
}

uint8_t scroll_thumb_row(int32_t cur, int32_t count) {
    if (count <= 0) return 4;
    // The last record lands on row 22; record 1 of 10 gives 1.8, rounded to 2, so row 6.
    return static_cast<uint8_t>(
        4 + rounded_share(static_cast<uint64_t>(cur), static_cast<uint64_t>(count), 18));
}

uint32_t records_gauge_cells(uint32_t loaded, uint32_t total) {
    // An empty or unopened file has a total of 0, which must not reach the division.
    return total == 0 ? 0 : rounded_share(loaded, total, kGaugeCells);
}

uint32_t memory_gauge_mark(uint32_t free_bytes) {
    return rounded_share(free_bytes, kGaugeFullScaleBytes, kGaugeCells);
}

}  // namespace roster
