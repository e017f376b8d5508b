#pragma once
// One host at a time on a data folder. The holder keeps an exclusive lock on "<folder>/pinfall.lock"
// (flock, released by the system however the process ends, a kill included) and writes its process
// id into the file, so a second host can say which process holds the folder. Two hosts on one
// folder would otherwise each write their own progress over the other's.
//
//   DataFolderLock lock(dir);
//   if (!lock.held()) { Log::Error("{}", lock.problem()); return 1; }
//
// Taking the lock also removes the temporary files ("<file>.tmp-<pid>") that processes cut short
// left in the folder: no other process can be writing them any more.
#include <string>

namespace pinfall {

class DataFolderLock {
public:
    static constexpr const char* FILE_NAME = "pinfall.lock";

    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // Why it is not held ("... is in use by process 1234 ..."); empty when it is.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string problem_;
};

}  // namespace pinfall
