// The desktop host of Pinfall: `pinfall --help` lists the options.
#include "app/DesktopHost.h"
#include "app/HostOptions.h"
#include "engine/Log.h"
#include "game/data/ContentError.h"

int main(int argc, char** argv) {
    pinfall::HostOptions options;
    if (int code = pinfall::ParseHostOptions(argc, argv, options); code >= 0) return code;
    pinfall::Log::SetConsole(true, options.verbose);
    pinfall::DesktopHost host(std::move(options));
    try {
        return host.Run();
    } catch (const pinfall::ContentError& e) {
        // A level file is read when its level is first needed: a broken one ends the run there, said as
        // a broken file at the start is.
        pinfall::Log::Error("content: {}", e.what());
        return 1;
    }
}
