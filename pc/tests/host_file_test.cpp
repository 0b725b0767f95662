// The mode host files are made with: the user's umask, read without ever being changed.
#include "pc/host_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(HostFile, CreatedFilesTakeTheModeTheUmaskAsks) {
    const mode_t found = umask(022);
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}, mode_t{027}}) {
        umask(mask);
        EXPECT_EQ(pc::created_file_mode(), 0666 & ~mask) << std::oct << mask;
        EXPECT_EQ(umask(mask), mask);
    }
    umask(found);
}

TEST(HostFile, ReadingTheUmaskNeverOpensAnotherThreadsNewFileToEveryone) {
    // The window's thread writes a screenshot while the machine's thread makes a class file: a
    // mask set to 0 for a moment, even set back at once, would make that file 0666.
    const mode_t found = umask(022);
    char folder[] = "/tmp/host-file-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::atomic<bool> done = false;
    std::thread reader([&] {
        while (!done) pc::created_file_mode();
    });
    int open_to_all = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string path = std::string(folder) + "/" + std::to_string(i);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        ASSERT_GE(fd, 0);
        struct stat st {};
        fstat(fd, &st);
        if ((st.st_mode & 0777) != 0644) ++open_to_all;
        ::close(fd);
        unlink(path.c_str());
    }
    done = true;
    reader.join();
    rmdir(folder);
    umask(found);
    EXPECT_EQ(open_to_all, 0);
}

}  // namespace
