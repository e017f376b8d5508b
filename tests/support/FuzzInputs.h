#pragma once
// The inputs a fuzz target keeps in tests/data/fuzz/<target>/ (its seeds and the crashers it
// found), for the tests that replay them through the target's driver.
#include <filesystem>
#include <string>
#include <vector>

namespace pinfall {

// Every file of the target's folder, in name order.
std::vector<std::filesystem::path> KeptFuzzInputs(const char* target);
// A file's bytes, as they are.
std::string FileContents(const std::filesystem::path& file);

}  // namespace pinfall
