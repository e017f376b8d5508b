// Crash-safe saves, proven by killing: a child process keeps changing and saving records through the
// real save store while this process kills it (SIGKILL) at random moments, 200 times over one save
// folder. After every kill a fresh store opens the folder as the next boot would, and
//   - nothing is warned about (no parse failure, nothing moved aside, never the backup);
//   - once any save has completed the records come from the file, never defaults;
//   - every record holds one save's values, all records the same save (they are written together),
//     and that save is the last one the child reported completed or the one it was writing.
// The child reports each completed save's sequence number through a pipe. Each child starts from
// what the last one left, so it also boots over left-over temporary files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "framework/save/SaveStore.h"

using namespace pinfall;
namespace fs = std::filesystem;

namespace {

// Two small records and a large one whose size changes with every save, so writes take long enough
// to be cut short. Every field is a function of the sequence number, so a mixed record shows.
struct Counter {
    std::int64_t seq = -1;
    std::int64_t check = 0;
};
void to_json(nlohmann::json& j, const Counter& c) {
    j = {{"seq", c.seq}, {"check", c.check}};
}
void from_json(const nlohmann::json& j, Counter& c) {
    c.seq = j.at("seq").get<std::int64_t>();
    c.check = j.at("check").get<std::int64_t>();
}

struct Blob {
    std::int64_t seq = -1;
    std::string text;
};
void to_json(nlohmann::json& j, const Blob& b) {
    j = {{"seq", b.seq}, {"text", b.text}};
}
void from_json(const nlohmann::json& j, Blob& b) {
    b.seq = j.at("seq").get<std::int64_t>();
    b.text = j.at("text").get<std::string>();
}

std::int64_t Check(std::int64_t seq, int salt) {
    return (seq * 7919 + salt) ^ 0x5a5a5a;
}
std::string BlobText(std::int64_t seq) {
    return std::string(static_cast<std::size_t>(seq * 37 % 20000), static_cast<char>('a' + seq % 26));
}

SaveStore* Boot(const std::string& path) {
    GameObject* owner = GameObject::Create("Initializer");
    return owner->AddComponent<SaveStore>(SaveStoreSettings{path, 0, 0});
}

// The child: never returns. Saves alternate between a direct Save() and a request handled at the end
// of an engine frame, as the game makes them; both are written by the store's writer thread, which
// the kill catches at any point of a write.
[[noreturn]] void SaveForever(const std::string& path, int reportFd) {
    try {
        Engine engine;
        SaveStore* store = Boot(path);
        Counter& a = store->Get<Counter>("a");
        Counter& b = store->Get<Counter>("b");
        Blob& blob = store->Get<Blob>("blob");
        std::int64_t seq = a.seq;
        for (;;) {
            ++seq;
            a = {seq, Check(seq, 1)};
            b = {seq, Check(seq, 2)};
            blob = {seq, BlobText(seq)};
            const int before = store->writeCount();
            if (seq % 2 == 0) {
                if (!store->Save()) ::_exit(3);
            } else {
                SaveStore::MarkAsSaveIsRequired();
                engine.Frame(1.0f / 60.0f);  // handed to the writer thread
                if (!store->WaitForWrites() || store->writeCount() != before + 1) ::_exit(4);
            }
            if (::write(reportFd, &seq, sizeof seq) != sizeof seq) ::_exit(5);
        }
    } catch (...) {
        ::_exit(6);
    }
}

TEST(SaveKillTest, KilledAtRandomMomentsTheStoreAlwaysOpensWithALastCompletedSave) {
    const fs::path dir = fs::temp_directory_path() / ("pinfall-savekill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "save.json").string();

    // The kill moments differ every run anyway (they race real writes); the seed is printed.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // A kill comes after the child has completed 0 to 3 saves (none: it may land during the boot),
    // and then up to 3 ms later, whatever the machine's load: mostly inside a write.
    std::uniform_int_distribution<int> savesBeforeKill(0, 3);
    std::uniform_int_distribution<int> thenMicros(0, 3000);

    constexpr int kKills = 200;
    std::int64_t lastAcked = -1;  // the highest save any child reported completed
    std::int64_t lastSeen = -1;   // the save the last boot read; the file never goes back from it
    int completedSaves = 0;
    int killsMidWrite = 0;  // kills that left a temporary file behind
    int fromFile = 0;
    const auto started = std::chrono::steady_clock::now();

    for (int attempt = 0; attempt < kKills; ++attempt) {
        SCOPED_TRACE("kill " + std::to_string(attempt));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(path, fds[1]);
        }
        ::close(fds[1]);

        std::vector<std::int64_t> acks;
        auto readAck = [&] {
            std::int64_t seq = 0;
            if (::read(fds[0], &seq, sizeof seq) != sizeof seq) return false;
            acks.push_back(seq);
            return true;
        };
        const int wanted = savesBeforeKill(random);
        for (int n = 0; n < wanted; ++n) {
            pollfd ready{fds[0], POLLIN, 0};
            if (::poll(&ready, 1, 10000) != 1 || !readAck()) break;
        }
        const int waited = static_cast<int>(acks.size());
        timespec pause{0, static_cast<long>(thenMicros(random)) * 1000};
        ::nanosleep(&pause, nullptr);
        const int killed = ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(killed, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child stopped by itself with status " << status;
        ASSERT_EQ(waited, wanted) << "the child completed no save within 10 s";

        while (readAck()) {
        }
        ::close(fds[0]);
        for (std::int64_t seq : acks) {
            ASSERT_GT(seq, std::max(lastAcked, lastSeen)) << "saves are reported in order";
            lastAcked = seq;
            ++completedSaves;
        }
        const std::string tmp = ".tmp-" + std::to_string(child);
        if (fs::exists(path + tmp) || fs::exists(path + ".bak" + tmp)) ++killsMidWrite;

        // The next boot.
        LogCapture log;
        Engine engine;
        SaveStore* store = Boot(path);
        const Counter a = store->Get<Counter>("a");
        const Counter b = store->Get<Counter>("b");
        const Blob blob = store->Get<Blob>("blob");
        const SaveStore::Source source = store->source();
        GameObject::DestroyImmediate(store->gameObject());  // asked for nothing to be saved

        for (const auto& line : log.Lines())
            ASSERT_LT(static_cast<int>(line.level), static_cast<int>(LogLevel::Warning))
                << "logged at the next boot: " << line.text;
        if (lastAcked < 0) {
            // Nothing had completed: the file may be there (a save finished but was not reported) or not.
            if (source == SaveStore::Source::Defaults) {
                ASSERT_EQ(a.seq, -1);
                continue;
            }
        }
        ASSERT_EQ(source, SaveStore::Source::File) << "a completed save is read from the save file";
        ++fromFile;
        const std::int64_t floor = std::max(lastAcked, lastSeen);
        ASSERT_GE(a.seq, floor) << "the last completed save is not lost";
        ASSERT_LE(a.seq, floor + 1) << "at most the one save being written when the child was killed";
        lastSeen = a.seq;
        ASSERT_EQ(b.seq, a.seq) << "records are written together";
        ASSERT_EQ(blob.seq, a.seq) << "records are written together";
        ASSERT_EQ(a.check, Check(a.seq, 1));
        ASSERT_EQ(b.check, Check(a.seq, 2));
        ASSERT_EQ(blob.text, BlobText(a.seq));
    }

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "[ SaveKill ] %d kills, %d saves completed, %d boots from the file, %d kills left a "
        "temporary file, %.1f s (seed %u)\n",
        kKills, completedSaves, fromFile, killsMidWrite, seconds, seed);
    ::testing::Test::RecordProperty("completedSaves", completedSaves);
    ::testing::Test::RecordProperty("killsMidWrite", killsMidWrite);
    EXPECT_GT(killsMidWrite, 0) << "some kills landed inside a write";
    fs::remove_all(dir);
}

}  // namespace
