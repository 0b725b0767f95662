// Load Class: the sort, the list's paging and scroll thumb, the gauges, and whole runs of the
// command over class files in a scratch folder.
#include "roster/load_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>

#include "machine_helpers.h"
#include "pc/clock.h"
#include "pc/heap.h"
#include "roster/settings.h"

namespace roster {
namespace {

using namespace roster::testing;

// Fills record_table with one record per name (its id the position, from 1) and sorts it.
std::vector<std::string> sorted(const std::vector<std::string>& names) {
    std::vector<StudentRec> records(names.size());
    record_table.clear();
    for (size_t i = 0; i < names.size(); ++i) {
        set_name(records[i].last_name, names[i]);
        records[i].id = static_cast<int32_t>(i + 1);
        record_table.push_back(&records[i]);
    }
    sort_by_last_name(1, static_cast<int32_t>(names.size()));
    std::vector<std::string> out;
    for (StudentRec* rec : record_table) out.push_back(name_text(rec->last_name));
    record_table.clear();
    return out;
}

TEST(SortByLastName, ByteOrderPrefixFirst) {
    using V = std::vector<std::string>;
    struct Case {
        V in, out;
    } cases[] = {
        {{"Smith", "Adams", "adams"}, {"Adams", "Smith", "adams"}},
        {{"Ann", "An", "A", ""}, {"", "A", "An", "Ann"}},
        {{"b", "B", "\x80", "a"}, {"B", "a", "b", "\x80"}},  // bytes above 127 sort last
        {{"One"}, {"One"}},
    };
    for (const Case& c : cases) EXPECT_EQ(sorted(c.in), c.out);
}

TEST(SortByLastName, SortedReverseAndEqualInputs) {
    for (int n : {2, 3, 21, 22, 300, 1001}) {
        std::vector<std::string> up, down, same(n, "Equal");
        for (int i = 0; i < n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "N%05d", i);
            up.push_back(name);
        }
        down.assign(up.rbegin(), up.rend());
        EXPECT_EQ(sorted(up), up) << n;
        EXPECT_EQ(sorted(down), up) << n;
        EXPECT_EQ(sorted(same), same) << n;
    }
}

TEST(SortByLastName, KeepsEveryRecord) {
    std::vector<StudentRec> records(50);
    record_table.clear();
    for (int i = 0; i < 50; ++i) {
        set_name(records[i].last_name, i % 3 == 0 ? "Same" : std::string(1, char('z' - i % 26)));
        records[i].id = i;
        record_table.push_back(&records[i]);
    }
    sort_by_last_name(1, 50);
    std::vector<int32_t> ids;
    for (StudentRec* r : record_table)
        ids.push_back(int32_t{r->id});  // a copy: the field is packed
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ids[i], i);
    record_table.clear();
}

TEST(ListView, Paging) {
    struct Case {
        int32_t count;
        ListView from;
        std::string_view key;
        ListView to;
    } cases[] = {
        {100, {1, 1}, "Down", {2, 1}},      {100, {21, 1}, "Down", {22, 2}},
        {100, {22, 2}, "Up", {21, 2}},      {100, {5, 1}, "PgUp", {1, 1}},
        {100, {1, 1}, "PgDn", {21, 1}},     {100, {21, 1}, "PgDn", {41, 21}},
        {100, {50, 30}, "End", {100, 80}},  {100, {100, 80}, "Home", {1, 1}},
        {100, {1, 1}, "Up", {1, 1}},        {100, {100, 80}, "Down", {100, 80}},
        {100, {95, 80}, "PgDn", {100, 80}}, {21, {1, 1}, "End", {21, 1}},
        {22, {1, 1}, "End", {22, 2}},       {0, {1, 1}, "End", {1, 1}},
        {0, {1, 1}, "Down", {1, 1}},        {40000, {1, 1}, "End", {40000, 39980}},
    };
    for (const Case& c : cases) {
        const pc::BiosKey key = pc::testing::key(c.key);
        ListView v = c.from;
        move_in_list(v, key.scan, c.count);
        EXPECT_EQ(v.cur, c.to.cur) << c.key << " from " << c.from.cur << " of " << c.count;
        EXPECT_EQ(v.top, c.to.top) << c.key << " from " << c.from.cur << " of " << c.count;
    }
}

TEST(ListView, ScrollThumb) {
    EXPECT_EQ(scroll_thumb_row(50, 100), 13);
    EXPECT_EQ(scroll_thumb_row(1, 100), 4);
    EXPECT_EQ(scroll_thumb_row(100, 100), 22);
    EXPECT_EQ(scroll_thumb_row(3, 12), 9);  // 4.5 rounds up
    EXPECT_EQ(scroll_thumb_row(1, 0), 4);
}

TEST(Gauges, RoundHalvesUp) {
    EXPECT_EQ(records_gauge_cells(1, 100), 1u);  // 0.5
    EXPECT_EQ(records_gauge_cells(1, 101), 0u);
    EXPECT_EQ(records_gauge_cells(3, 3), 50u);
    EXPECT_EQ(memory_gauge_mark(563200), 43u);  // 42.97
    EXPECT_EQ(memory_gauge_mark(640 * 1024), 50u);
    EXPECT_EQ(memory_gauge_mark(0), 0u);
    EXPECT_EQ(memory_gauge_mark(10 * 1024 * 1024), 800u);
}

TEST(Gauges, Drawn) {
    fresh_machine();
    draw_loading_window(34);
    const std::string empty(50, '\xB0'), full(50, '\xB2');
    EXPECT_EQ(text_at(7, 9, 66), "Records Loaded: " + empty);
    EXPECT_EQ(text_at(7, 10, 65),
              "                0                                              34");
    EXPECT_EQ(text_at(7, 12, 66), "Memory Avail:   " + full);
    EXPECT_EQ(text_at(7, 13, 66),
              "                0 K                                          640 K");
    EXPECT_EQ(attrs_at(23, 12, 50), std::string(50, 'f'));

    draw_gauges(17, 34, 563200, 563153);  // half the records; memory mark 43
    EXPECT_EQ(text_at(23, 9, 50), std::string(25, '\xB2') + std::string(25, '\xB0'));
    EXPECT_EQ(attrs_at(23, 9, 50), std::string(25, 'f') + std::string(25, '7'));
    EXPECT_EQ(text_at(22, 12, 51), " " + std::string(42, '\xB2') + std::string(8, '\xB0'));
    EXPECT_EQ(attrs_at(64, 12, 9), "f77777777");
    EXPECT_EQ(text_at(8, 10, 3), "17 ");
    EXPECT_EQ(text_at(8, 13, 7), "563153 ");
    EXPECT_EQ(attrs_at(8, 13, 7), "fffffff");

    draw_gauges(34, 34, 100, 53);  // all loaded; memory mark 0 takes in column 22
    EXPECT_EQ(text_at(23, 9, 50), full);
    EXPECT_EQ(text_at(22, 12, 51), std::string(51, '\xB0'));
    EXPECT_EQ(text_at(8, 13, 3), "53 ");

    draw_loading_window(1);
    draw_gauges(1, 1, 10 * 1024 * 1024, 0);  // more than 640 K free: the gauge stays full
    EXPECT_EQ(text_at(23, 12, 50), full);
}

TEST(ListRow, Unpadded) {
    StudentRec rec;
    set_name(rec.last_name, "Smith");
    set_name(rec.first_name, "Jo");
    rec.id = 57;
    rec.hours = make_real48(12.5);
    EXPECT_EQ(list_row_text(rec), "Smith  Jo  57      12.50   ");
}

// Whole runs of the command: the keys are typed before it starts.
class LoadClassRun : public DesktopRun {
  protected:
    void SetUp() override {
        DesktopRun::SetUp();
        loaded_count = 0;  // as the program starts, whatever an earlier test loaded
    }
    static void write_class(const std::string& file, const std::vector<std::string>& names,
                            size_t extra_bytes = 0) {
        std::ofstream out(file, std::ios::binary);
        for (size_t i = 0; i < names.size(); ++i) {
            ClassFileRecord raw{};
            StudentRec rec;
            rec.id = static_cast<int32_t>(1000 + i);
            set_name(rec.last_name, names[i]);
            set_name(rec.first_name, "F");
            rec.hours = make_real48(1.5);
            std::memcpy(raw.data(), &rec, sizeof rec);
            out.write(reinterpret_cast<const char*>(raw.data()), raw.size());
        }
        out << std::string(extra_bytes, '\xEE');
    }
    // Runs the command and checks that it leaves the screen and the heap as it found them.
    void run_command() {
        expect_restoring(load_class_dialog);
        EXPECT_TRUE(record_table.empty());
    }
};

TEST_F(LoadClassRun, EscapeInTheChooserLoadsNothing) {
    write_class("FRESHMAN.DAT", {"Adams"});
    type("Esc");
    run_command();
    EXPECT_EQ(loaded_count, 0);
}

TEST_F(LoadClassRun, EnterOnAMissingFileIsIgnored) {
    write_class("SOPHMR.DAT", {"Smith", "Adams", "adams"}, 100);
    type("Enter Down Enter Esc");  // Freshman is missing: Enter does nothing there
    run_command();
    EXPECT_EQ(loaded_count, 3);
}

TEST_F(LoadClassRun, EmptyAndCorruptFiles) {
    write_class("FRESHMAN.DAT", {});
    std::ofstream("JUNIOR.DAT", std::ios::binary) << std::string(1268 * 2, '\xFF');
    type("Enter End PgDn Esc");
    run_command();
    EXPECT_EQ(loaded_count, 0);
    type("Down Down Enter End Home Esc");
    run_command();
    EXPECT_EQ(loaded_count, 2);
}

TEST_F(LoadClassRun, LoadingStopsWhenMemoryRunsLow) {
    // Two screen copies take 2 x 4002 bytes; what is left holds 10 records before free memory
    // falls below 4000 bytes.
    fresh_machine(2 * 4002 + 4000 + 10 * 47 - 1);
    write_class("FRESHMAN.DAT", std::vector<std::string>(30, "Same"));
    type("Enter Esc");
    run_command();
    EXPECT_EQ(loaded_count, 10);
}

TEST_F(LoadClassRun, ASlowLoadShowsItsGaugesOnTheDisplay) {
    // Each record takes a refresh to read: the display shows the gauges filling up, although
    // the load loop makes no call that waits or polls.
    write_class("FRESHMAN.DAT", std::vector<std::string>(50, "Slow"));
    pc::testing::watch_display();
    pc::testing::slow_disk(pc::kSecondNs / pc::kRefreshesPerSecond + 1);  // a refresh, rounded up
    type("Enter Esc");
    run_command();
    std::set<int> records_shown;
    for (const std::vector<uint8_t>& page : pc::testing::shown_text_pages()) {
        auto cell = [&](int x, int y) { return page[((y - 1) * 80 + x - 1) * 2]; };
        std::string title;
        for (int x = 32; x < 48; ++x) title += static_cast<char>(cell(x, 7));
        if (title != "Loading Class...") continue;
        int full = 0;
        while (full < 50 && cell(23 + full, 9) == 0xB2) ++full;
        records_shown.insert(full);
    }
    // Each read shows the gauge as it stood before it: 0 to 49 records.
    EXPECT_EQ(records_shown.size(), 50u);
    EXPECT_EQ(*records_shown.rbegin(), 49);
}

}  // namespace
}  // namespace roster
