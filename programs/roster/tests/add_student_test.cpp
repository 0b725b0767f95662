// The Add Student dialog: focus movement, the completeness check, and whole runs that append
// (or refuse to append) a student to a class file.
#include "roster/add_student.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine_helpers.h"
#include "pc/heap.h"
#include "roster/settings.h"

namespace roster {
namespace {

using namespace roster::testing;

TEST(AddStudentFocus, MovesAndWraps) {
    struct Case {
        uint8_t focus;
        const char* key;
        uint8_t after;
    } cases[] = {
        {1, "Down", 2},  {1, "Right", 2},  {1, "Tab", 2},   {3, "Up", 2},
        {3, "Left", 2},  {1, "Up", 10},    {1, "Left", 10}, {10, "Tab", 1},
        {10, "Down", 1}, {10, "Right", 1}, {5, "Home", 5},  {5, "PgDn", 5},
        {5, "Space", 5}, {5, "Enter", 5},  {5, "F1", 5},    {5, "a", 5},
    };
    for (const Case& c : cases) {
        const pc::BiosKey key = pc::testing::key(c.key);
        // The dialog sees ordinary keys as (ch, 0) and extended keys as (0, scan).
        uint8_t scan = key.ch == 0 ? key.scan : 0;
        EXPECT_EQ(add_student_move(c.focus, key.ch, scan), c.after) << int(c.focus) << " " << c.key;
    }
}

TEST(AddStudentKey, ActsOnTheFocusedControl) {
    using Action = AddStudentAction;
    struct Case {
        uint8_t focus;
        const char* key;  // "" for a pass without a key
        bool advance;
        Action action;
        uint8_t focus_after;
        bool add, cancel, help, escape;
    } cases[] = {
        {1, "Enter", false, Action::edit_field, 1, false, false, false, false},
        {3, "Space", false, Action::edit_field, 3, false, false, false, false},
        {2, "", true, Action::edit_field, 2, false, false, false, false},
        {2, "", false, Action::none, 2, false, false, false, false},
        {5, "Space", false, Action::pick_class, 5, false, false, false, false},
        {7, "Enter", false, Action::pick_class, 7, false, false, false, false},
        {8, "Enter", false, Action::press_button, 8, true, false, false, false},
        {9, "Space", false, Action::press_button, 9, false, true, false, false},
        {10, "Enter", false, Action::press_button, 10, false, false, true, false},
        {4, "F1", false, Action::none, 4, false, false, true, false},
        {4, "Esc", false, Action::none, 4, false, false, false, true},
        {10, "Tab", false, Action::none, 1, false, false, false, false},
        {1, "a", false, Action::none, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        AddStudentState s;
        s.focus = c.focus;
        s.advance = c.advance;
        uint8_t ch = 0, scan = 0;
        if (*c.key != 0) {
            const pc::BiosKey key = pc::testing::key(c.key);
            ch = key.ch;
            scan = key.ch == 0 ? key.scan : 0;
        }
        const std::string what = std::to_string(c.focus) + " " + c.key;
        EXPECT_EQ(add_student_key(s, ch, scan), c.action) << what;
        EXPECT_EQ(s.focus, c.focus_after) << what;
        EXPECT_FALSE(s.advance) << what;
        EXPECT_EQ(s.add, c.add) << what;
        EXPECT_EQ(s.cancel, c.cancel) << what;
        EXPECT_EQ(s.help, c.help) << what;
        EXPECT_EQ(s.escape, c.escape) << what;
    }
}

TEST(AddStudentCheck, IdValueAndCompleteness) {
    EXPECT_EQ(id_value(""), 0);
    EXPECT_EQ(id_value("00000000"), 0);
    EXPECT_EQ(id_value("0057"), 57);
    EXPECT_EQ(id_value("99999999"), 99999999);

    struct Case {
        const char* last;
        const char* first;
        int32_t id;
        bool complete;
    } cases[] = {
        {"Smith", "John", 1, true},
        {"", "John", 1, false},
        {"Smith", "", 1, false},
        {"Smith", "John", 0, false},
    };
    for (const Case& c : cases) {
        StudentRec rec;
        set_name(rec.last_name, c.last);
        set_name(rec.first_name, c.first);
        rec.id = c.id;
        EXPECT_EQ(student_complete(rec), c.complete) << c.last << "/" << c.first << "/" << c.id;
    }
}

// Whole runs of the dialog, driven by an input script so that a pass can find no key.
class AddStudentRun : public DesktopRun {
  protected:
    static void script(std::string_view text) { pc::testing::use_script(text); }
    // Runs the dialog and checks that it leaves the screen and heap as it found them and that
    // it used every key (so no error box was missing and none was extra).
    void run_dialog() {
        rec_.reserved = {1, 2, 3, 4};
        expect_restoring([this] { add_student_dialog(rec_); });
        EXPECT_TRUE(pc::testing::script_used_up());
        EXPECT_TRUE(pc::testing::keyboard_empty());
    }
    static std::string contents(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    StudentRec rec_;
};

// Enter in the last name opens the first name, Enter there the ID; Enter in the ID moves to
// Freshman. The idle lines are the passes in which the dialog finds no key.
std::string type_smith(const char* id = "12345678") {
    return std::string(
               "key Enter\n"
               "text \"Smith\"\nkey Enter\nidle 1\n"
               "text \"John\"\nkey Enter\nidle 1\n"
               "text \"") +
           id + "\"\nkey Enter\n";
}

TEST_F(AddStudentRun, AddsToTheChosenClassFile) {
    // From Freshman: Down Down to Junior, Space, Down Down to [Add], Enter.
    script(type_smith() + "key Down Down Space Down Down Enter\n");
    run_dialog();
    EXPECT_FALSE(std::filesystem::exists("FRESHMAN.DAT"));
    const std::string file = contents("JUNIOR.DAT");
    ASSERT_EQ(file.size(), 1268u);
    StudentRec stored;
    std::memcpy(&stored, file.data(), sizeof stored);
    EXPECT_EQ(int32_t{stored.id}, 12345678);  // a copy: the packed field may be unaligned
    EXPECT_EQ(name_text(stored.last_name), "Smith");
    EXPECT_EQ(name_text(stored.first_name), "John");
    EXPECT_EQ(stored.hours, Real48{});
    EXPECT_EQ(stored.class_year, 3);
    EXPECT_EQ(stored.reserved, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(file.substr(47), std::string(1268 - 47, '\0'));
    EXPECT_EQ(rec_.class_year, 3);
}

TEST_F(AddStudentRun, AppendsAfterTheStudentsAlreadyThere) {
    std::ofstream("FRESHMAN.DAT", std::ios::binary) << std::string(1268, 'f');
    // Freshman stays chosen; Down x4 from Freshman reaches [Add].
    script(type_smith() + "key Down Down Down Down Enter\n");
    run_dialog();
    const std::string file = contents("FRESHMAN.DAT");
    ASSERT_EQ(file.size(), 2u * 1268);
    EXPECT_EQ(file.substr(0, 1268), std::string(1268, 'f'));
    EXPECT_EQ(file.substr(1268 + 4, 6), "\x05Smith");
}

TEST_F(AddStudentRun, FieldsTakeNoMoreThanTheirWidth) {
    script(
        "key Enter\ntext \"ABCDEFGHIJKLMNOPQ\"\nkey Enter\nidle 1\n"
        "text \"Jo\"\nkey Enter\nidle 1\n"
        "text \"12a3456789\"\nkey Enter\n"
        "key Down Down Down Down Enter\n");
    run_dialog();
    const std::string file = contents("FRESHMAN.DAT");
    ASSERT_EQ(file.size(), 1268u);
    StudentRec stored;
    std::memcpy(&stored, file.data(), sizeof stored);
    EXPECT_EQ(name_text(stored.last_name), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(int32_t{stored.id}, 12345678);  // a copy: the packed field may be unaligned
}

TEST_F(AddStudentRun, IncompleteStudentIsRefusedAndTheDialogGoesOn) {
    // An ID of eight zeros counts as missing: the error box takes one key, the focus stays on
    // [Add]; the ID is then mended (Up x5 from [Add] reaches it) and [Add] works.
    script(type_smith("00000000") +
           "key Down Down Down Down Enter\n"
           "key x\n"
           "key Enter\nkey Space\n"
           "key Up Up Up Up Up Enter Home Del 7 Enter\n"
           "key Down Down Down Down Enter\n");
    run_dialog();
    const std::string file = contents("FRESHMAN.DAT");
    ASSERT_EQ(file.size(), 1268u);
    int32_t id = 0;
    std::memcpy(&id, file.data(), 4);
    EXPECT_EQ(id, 70000000);
}

TEST_F(AddStudentRun, EscapeAndCancelWriteNothing) {
    for (const char* keys : {
             "key Enter\ntext \"Smith\"\nkey Esc\nkey Esc\n",  // Escape in the editor, then out
             "key Enter\ntext \"Smith\"\nkey Up\nkey Up Up Enter\n",  // [Cancel]
             "key F1\nkey Esc\nkey Esc\n",                            // help, then out
             "key Up Enter Esc Esc\n",                                // [Help], then out
         }) {
        script(keys);
        run_dialog();
        EXPECT_TRUE(std::filesystem::is_empty(".")) << keys;
    }
}

TEST_F(AddStudentRun, AFailedAppendIsReportedAndChangesNothing) {
    const std::string before = std::string(1268, 'r') + std::string(100, 't');
    struct Case {
        const char* name;
        bool folder;
    } cases[] = {{"a folder named like the class file", true},
                 {"a write that comes up short", false}};
    for (const Case& c : cases) {
        std::filesystem::remove_all("FRESHMAN.DAT");
        if (c.folder) {
            std::filesystem::create_directory("FRESHMAN.DAT");
        } else {
            std::ofstream("FRESHMAN.DAT", std::ios::binary) << before;
        }
        // The last key is for the error box.
        script(type_smith() + "key Down Down Down Down Enter\nkey x\n");
        auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old_limit{};
        getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit limit = old_limit;
        limit.rlim_cur = 2000;  // the file may grow to 2000 bytes only
        setrlimit(RLIMIT_FSIZE, &limit);
        run_dialog();
        setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
        if (c.folder) {
            EXPECT_TRUE(std::filesystem::is_directory("FRESHMAN.DAT")) << c.name;
        } else {
            EXPECT_EQ(contents("FRESHMAN.DAT"), before) << c.name;
        }
    }
}

// A class folder whose file system takes no locks (a share without its lock service): the
// student is refused with the error box, and no class file is made or changed, unless the
// machine is told the folder is its alone.
TEST_F(AddStudentRun, AFolderWithoutLocksTakesAStudentOnlyWhenUnlocked) {
    const std::string before(1268, 'r');
    for (const bool unlocked : {false, true}) {
        for (const bool existing : {true, false}) {
            const std::string name = std::string(unlocked ? "unlocked" : "locked") + ", " +
                                     (existing ? "a class file" : "no class file yet");
            pc::testing::boot({.typed_keys_only = true, .unlocked = unlocked});
            pc::testing::disk_without_locks();
            init_screen();
            std::filesystem::remove("FRESHMAN.DAT");
            if (existing) std::ofstream("FRESHMAN.DAT", std::ios::binary) << before;
            // Without the lock, the last key is for the error box.
            script(type_smith() + "key Down Down Down Down Enter\n" + (unlocked ? "" : "key x\n"));
            run_dialog();
            const std::string file = existing || unlocked ? contents("FRESHMAN.DAT") : "";
            EXPECT_EQ(std::filesystem::exists("FRESHMAN.DAT"), existing || unlocked) << name;
            EXPECT_EQ(file.size(), (existing ? 1268u : 0u) + (unlocked ? 1268u : 0u)) << name;
            EXPECT_EQ(file.substr(0, existing ? 1268 : 0), existing ? before : "") << name;
        }
    }
}

}  // namespace
}  // namespace roster
