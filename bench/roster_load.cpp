// Load Class over a 10,000-record class file (read, gauges, sort, list, release), and the sort
// by last name alone on sorted, reverse, all-equal and shuffled names.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "pc/testing.h"
#include "roster/load_class.h"
#include "roster/screen.h"
#include "roster/settings.h"

namespace {

// Times the sort by itself and the whole load dialog on generated students. The records come from
// one builder, which varies only how the last names are ordered. The sort benchmark hands pointers
// to them to the library's shared record table, while the load benchmark writes them to a class
// file and drives the dialog with queued keys.
std::string name_for(int i) {
    char name[16];
    // Zero padding makes text order match number order: Name000042 sorts before Name000100, where
    // unpadded Name100 would come before Name42.
    std::snprintf(name, sizeof name, "Name%06d", i);
    return name;
}

enum Order { sorted_names, reverse_names, equal_names, shuffled_names };

std::vector<roster::StudentRec> students(int n, Order order) {
    std::vector<roster::StudentRec> recs(static_cast<size_t>(n));
    // The fixed seed gives the same shuffle on every run, so timings stay comparable.
    std::mt19937 random(7);
    std::vector<int> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys[i] = i;
    if (order == reverse_names) std::reverse(keys.begin(), keys.end());
    if (order == shuffled_names) std::shuffle(keys.begin(), keys.end(), random);
    for (int i = 0; i < n; ++i) {
        roster::set_name(recs[i].last_name, order == equal_names ? "Equal" : name_for(keys[i]));
        roster::set_name(recs[i].first_name, "First");
        // Ids and hours follow the record's position, not its name; hours cycle from 0 to 9.75, so
        // record 41 gets 0.25.
        recs[i].id = i + 1;
        recs[i].hours = roster::make_real48(i % 40 * 0.25);
    }
    return recs;
}

void SortByLastName(benchmark::State& state, Order order) {
    const int n = static_cast<int>(state.range(0));
    std::vector<roster::StudentRec> recs = students(n, order);
    std::vector<roster::StudentRec*> unsorted;
    for (roster::StudentRec& r : recs) unsorted.push_back(&r);
    for (auto _ : state) {
        // Each pass starts again from the unsorted pointers, otherwise later passes would sort a
        // sorted table. Copying them is part of the measured time.
        roster::record_table = unsorted;
        roster::sort_by_last_name(1, n);
        benchmark::DoNotOptimize(roster::record_table.data());
    }
    // The table points into the local records, so it must be emptied before they are destroyed.
    roster::record_table.clear();
    state.SetComplexityN(n);
}
BENCHMARK_CAPTURE(SortByLastName, sorted, sorted_names)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(SortByLastName, reverse, reverse_names)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(SortByLastName, all_equal, equal_names)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(SortByLastName, shuffled, shuffled_names)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 16)
    ->Complexity(benchmark::oNLogN);

void LoadClass(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const pc::testing::ScratchFolder folder;
    {
        // The inner scope closes the stream, flushing every record to disk before the dialog reads
        // the file.
        std::ofstream out("FRESHMAN.DAT", std::ios::binary);
        for (const roster::StudentRec& rec : students(n, shuffled_names)) {
            // Zeroed first, so any bytes beyond the copied student are written as zeros.
            roster::ClassFileRecord raw{};
            std::memcpy(raw.data(), &rec, sizeof rec);
            out.write(reinterpret_cast<const char*>(raw.data()), raw.size());
        }
    }
    pc::testing::boot({.heap_bytes = 16 * 1024 * 1024, .paced = false});  // room for every record
    roster::init_screen();
    roster::set_default_settings();
    for (auto _ : state) {
        // The keys are queued before the call because the dialog runs to its end inside it.
        pc::testing::type("Enter Esc");  // Enter on Freshman, then Escape from the list
        roster::load_class_dialog();
        if (roster::loaded_count != n) state.SkipWithError("not every record was loaded");
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(LoadClass)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
