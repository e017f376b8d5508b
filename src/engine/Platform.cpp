#include "engine/Platform.h"

#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"

namespace pinfall {

bool OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        Log::Warning("OpenURL: refusing \"{}\" (only http and https addresses open)", url);
        return false;
    }
    // Double fork so the browser outlives us without leaving a zombie; argv only, no shell.
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const char* argv[] = {"xdg-open", url.c_str(), nullptr};
            ::execvp("xdg-open", const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace pinfall
