// One host at a time on a data folder: a second lock names the holder's process, the lock goes with
// its holder, and taking it clears the temporary files of processes cut short.
#include "framework/save/DataFolderLock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Preferences.h"

using namespace pinfall;
namespace fs = std::filesystem;

namespace {

// Each test works in a fresh folder of its own, so a lock or leftover file from one cannot affect
// another, and locks are declared inside the test bodies so that they are gone before TearDown
// removes the folder.
struct DataFolderLockTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the string must be writable and dir
        // is set only after the call succeeds.
        std::string pattern = (fs::temp_directory_path() / "pinfall-lock-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(DataFolderLockTest, ASecondHolderIsRefusedWithTheHoldersProcessUntilTheFirstGoes) {
    {
        DataFolderLock first(dir.string());
        ASSERT_TRUE(first.held()) << first.problem();
        // Both locks live in this one process, so the refusal must hold within a process too, and
        // the holder named below is our own getpid().
        DataFolderLock second(dir.string());
        EXPECT_FALSE(second.held());
        EXPECT_EQ(second.problem(), "the data folder " + dir.string() + " is in use by process " +
                                        std::to_string(::getpid()) + " (" + (dir / "pinfall.lock").string() +
                                        "); one game at a time per data folder");
    }
    // The inner scope has destroyed the first lock by now; the refused second one must not keep
    // the folder locked either.
    DataFolderLock again(dir.string());
    EXPECT_TRUE(again.held()) << again.problem();
}

TEST_F(DataFolderLockTest, TakingTheLockRemovesOtherProcessesTemporaryFilesOnly) {
    const std::string save = (dir / "save.json").string();
    ASSERT_TRUE(WriteFileAtomically(save, "{}"));
    // A numeric suffix other than our own process id marks a leftover to clear.
    ASSERT_TRUE(WriteFileAtomically(save + ".tmp-999999", "{\"half"));
    ASSERT_TRUE(WriteFileAtomically(TemporaryPath(save), "{\"mine"));
    // "notes" is no process number, so the file stays although it shares the ".tmp-" prefix.
    ASSERT_TRUE(WriteFileAtomically(save + ".tmp-notes", "kept"));
    DataFolderLock lock(dir.string());
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(fs::exists(save + ".tmp-999999"));
    EXPECT_TRUE(fs::exists(TemporaryPath(save)));
    EXPECT_TRUE(fs::exists(save + ".tmp-notes"));
    EXPECT_TRUE(fs::exists(save));
}

TEST_F(DataFolderLockTest, AFolderThatCannotHoldTheLockSaysWhy) {
    // Nothing creates "missing", so opening the lock file inside it fails.
    DataFolderLock lock((dir / "missing").string());
    EXPECT_FALSE(lock.held());
    EXPECT_NE(lock.problem().find("cannot open " + (dir / "missing" / "pinfall.lock").string()),
              std::string::npos);
}

}  // namespace
