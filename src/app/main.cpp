// The desktop host of Pinfall: `pinfall --help` lists the options.
#include "app/DesktopHost.h"
#include "app/HostOptions.h"
#include "engine/Log.h"

int main(int argc, char** argv) {
    pinfall::HostOptions options;
    if (int code = pinfall::ParseHostOptions(argc, argv, options); code >= 0) return code;
    pinfall::Log::SetConsole(true, options.verbose);
    pinfall::DesktopHost host(std::move(options));
    return host.Run();
}
