/*
 * Collects the regular files in one target's folder and reads a file back byte for byte.
 */
#include "support/FuzzInputs.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace pinfall {

namespace fs = std::filesystem;

std::vector<fs::path> KeptFuzzInputs(const char* target) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(PINFALL_TEST_DATA_DIR) / "fuzz" / target))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // directory_iterator promises no order, so sorting makes the list the same on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

std::string FileContents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace pinfall
