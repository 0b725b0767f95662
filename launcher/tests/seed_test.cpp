// The data folder made on first use: a copy of the shipped files that the user can write, made
// whole or not at all, and nothing done to a folder that is there.
#include "seed.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary root with an empty `shipped` folder in it, so the real data
// folder is never involved and tests cannot see each other's files. `error` starts empty for each
// test, since the framework builds a new fixture object every time.
class Seed : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "seed-XXXXXX").string();
        // mkdtemp writes the final name into `name`, so `root` may be set only after it.
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root = name;
        shipped = root / "share";
        fs::create_directories(shipped);
    }
    void TearDown() override {
        fs::permissions(shipped, fs::perms::owner_all, fs::perm_options::add);
        // Deleting a file needs write permission on its folder, not on the file, so a shipped file
        // stripped of all permissions is no obstacle here.
        fs::remove_all(root);
    }
    static void write(const fs::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the test goes on.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, so comparing with non-empty text
        // also proves that the file exists.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path root, shipped;
    std::string error;
};

TEST_F(Seed, CopiesTheShippedFilesWritableIntoPrivateParents) {
    write(shipped / "JUNIOR.DAT", "students");
    fs::create_directory(shipped / "sub");  // only files are shipped
    // Mode 0440 on the source would show up in the copy if its mode were carried over.
    fs::permissions(shipped / "JUNIOR.DAT", fs::perms::owner_read | fs::perms::group_read);
    // Four levels above `roster` are missing, from `home` to `pc-suite`, which exercises the
    // recursion in make_parents.
    const fs::path folder = root / "home/.local/share/pc-suite/roster";
    ASSERT_TRUE(launcher::seed_folder(shipped, folder, error)) << error;
    EXPECT_EQ(read(folder / "JUNIOR.DAT"), "students");
    EXPECT_EQ(access((folder / "JUNIOR.DAT").c_str(), W_OK), 0) << "roster appends to it";
    EXPECT_FALSE(fs::exists(folder / "sub"));
    EXPECT_EQ(fs::status(folder.parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    // directory_iterator also lists dot names, so a leftover `.roster.new-` folder would make the
    // count 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), {}), 1)
        << "no draft is left beside it";
}

TEST_F(Seed, LeavesAFolderThatIsThereAsItIs) {
    write(shipped / "JUNIOR.DAT", "shipped");
    const fs::path folder = root / "roster";
    fs::create_directory(folder);
    write(folder / "JUNIOR.DAT", "the school's own");
    ASSERT_TRUE(launcher::seed_folder(shipped, folder, error)) << error;
    EXPECT_EQ(read(folder / "JUNIOR.DAT"), "the school's own");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "nothing is added";
}

TEST_F(Seed, NoShippedFilesGiveAnEmptyFolder) {
    // `nothing` is never created, so seed_folder skips the copying and renames an empty draft into
    // place.
    ASSERT_TRUE(launcher::seed_folder(root / "nothing", root / "orbits", error)) << error;
    EXPECT_TRUE(fs::is_directory(root / "orbits"));
}

TEST_F(Seed, AFailureLeavesNoFolderAndSaysWhy) {
    write(shipped / "A.HLP", "a");
    write(root / "file", "in the way");
    // The parent is a regular file: mkdir reports EEXIST, which make_parents lets through, and its
    // is_directory check then gives the reason looked for below.
    EXPECT_FALSE(launcher::seed_folder(shipped, root / "file/roster", error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    error.clear();
    if (geteuid() != 0) {  // root reads what it likes
        // The file is still listed but cannot be opened, so the failure comes after the draft
        // folder is made and before the rename.
        fs::permissions(shipped / "A.HLP", fs::perms::none);
        EXPECT_FALSE(launcher::seed_folder(shipped, root / "roster", error));
        EXPECT_NE(error.find("A.HLP"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(root / "roster")) << "never half seeded";
    }
}

TEST_F(Seed, SampleDataGoesOnlyIntoAFolderWithoutDataOfItsKind) {
    write(shipped / "MainMenu.HLP", "help");
    // The sample lies inside the shipped folder, as in an installation; seeding copies regular
    // files only and so passes over it.
    fs::create_directory(shipped / "sample");
    write(shipped / "sample/JUNIOR.DAT", "made-up juniors");
    write(shipped / "sample/SENIOR.DAT", "made-up seniors");
    const fs::path folder = root / "roster";
    ASSERT_TRUE(launcher::seed_folder(shipped, folder, error)) << error;
    EXPECT_FALSE(fs::exists(folder / "JUNIOR.DAT")) << "a new folder holds no students";

    // The exact list can be compared because fill_sample returns the names sorted.
    EXPECT_EQ(launcher::fill_sample(shipped / "sample", shipped, folder, error),
              (std::vector<std::string>{"JUNIOR.DAT", "SENIOR.DAT"}))
        << error;
    EXPECT_EQ(read(folder / "JUNIOR.DAT"), "made-up juniors");
    EXPECT_EQ(read(folder / "MainMenu.HLP"), "help");
    // Three entries are the help file and the two samples; a remaining `.JUNIOR.DAT.sample` would
    // be counted as well.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 3) << "no draft is left";

    // A folder with one class file of its own, in any case, gets none of the sample.
    const fs::path school = root / "school";
    fs::create_directory(school);
    write(school / "senior.dat", "real seniors");
    // JUNIOR.DAT has no counterpart here, yet it is held back too: one clash refuses the whole
    // set.
    EXPECT_TRUE(launcher::fill_sample(shipped / "sample", shipped, school, error).empty());
    // The parentheses pin down the list in the message: just the one clashing file, in the
    // folder's lower-case spelling rather than the sample's.
    EXPECT_NE(error.find("(senior.dat)"), std::string::npos) << error;
    EXPECT_EQ(read(school / "senior.dat"), "real seniors");
    EXPECT_EQ(std::distance(fs::directory_iterator(school), {}), 1);

    // A folder not made yet is made with the help files, then filled.
    EXPECT_FALSE(launcher::fill_sample(shipped / "sample", shipped, root / "new", error).empty());
    // One help file from seeding plus two sample files make three.
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "new"), {}), 3);
}

}  // namespace
