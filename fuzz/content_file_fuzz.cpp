// libFuzzer target: one content file other than a level through its reader (see ContentFileDriver.h).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ContentFileDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto outcome = pinfall::fuzz::RunContentFile({reinterpret_cast<const char*>(data), size});
    if (!outcome.roundTrip) std::abort();  // the writer and the reader disagree
    if (!outcome.played) {
        std::fprintf(stderr, "%s loaded but does not work:\n%s", outcome.reader.c_str(),
                     outcome.problem.c_str());
        std::abort();
    }
    return 0;
}
