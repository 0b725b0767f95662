// Whole-file locks of open files: which exclude which, between two opens of one file.
#include "pc/host_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pc/testing.h"

namespace pc {
namespace {

// True when the open file `fd` could not take `kind` now, as another open file holds a lock
// that excludes it (asked without waiting).
bool excluded(int fd, HostLock kind) {
    struct flock probe {};
    probe.l_type = kind == HostLock::exclusive ? F_WRLCK : F_RDLCK;
    probe.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd, F_OFD_GETLK, &probe), 0);
    return probe.l_type != F_UNLCK;
}

TEST(HostLock, OpensOfOneFileTakeTurnsAsTwoProcessesDo) {
    testing::ScratchFolder folder;
    ::close(::open("CLASS.DAT", O_CREAT | O_WRONLY, 0644));
    struct Case {
        HostLock held, wanted;
        bool excludes;
    } cases[] = {
        {HostLock::shared, HostLock::shared, false},
        {HostLock::shared, HostLock::exclusive, true},
        {HostLock::exclusive, HostLock::shared, true},
        {HostLock::exclusive, HostLock::exclusive, true},
    };
    for (const Case& c : cases) {
        const int holder = ::open("CLASS.DAT", O_RDWR);
        const int other = ::open("CLASS.DAT", O_RDWR);
        const Result<Locking> got = lock_host_file(holder, c.held);
        ASSERT_TRUE(got.ok()) << got.error();
        EXPECT_EQ(*got, Locking::held);
        EXPECT_EQ(excluded(other, c.wanted), c.excludes) << int(c.held) << int(c.wanted);
        unlock_host_file(holder);
        EXPECT_FALSE(excluded(other, c.wanted));
        ASSERT_TRUE(lock_host_file(holder, c.held).ok());
        ::close(holder);  // closing lets it go too
        EXPECT_FALSE(excluded(other, c.wanted));
        ::close(other);
    }
}

TEST(HostLock, ALockTheOpenFileCannotHoldIsAFailureWithItsReason) {
    testing::ScratchFolder folder;
    ::close(::open("CLASS.DAT", O_CREAT | O_WRONLY, 0644));
    const int reader = ::open("CLASS.DAT", O_RDONLY);
    const Result<Locking> got = lock_host_file(reader, HostLock::exclusive);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Bad file descriptor");
    ::close(reader);
}

}  // namespace
}  // namespace pc
