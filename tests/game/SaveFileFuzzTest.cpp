// The save-file fuzz target's kept inputs (tests/data/fuzz/save_file/: seeds and the crashers it
// found), replayed through the same driver: each as the save, the backup and the preferences file of
// the booted game. And a regression test per fault it found.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../fuzz/SaveFileDriver.h"
#include "framework/save/SaveFields.h"
#include "support/FuzzInputs.h"

using namespace pinfall;
namespace fs = std::filesystem;

namespace {

fs::path WorkDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return fs::temp_directory_path() / ("pinfall-savefuzz-" + std::to_string(::getpid())) / info->name();
}

TEST(SaveFileFuzz, KeptInputsBootTheGameCleanly) {
    const auto files = KeptFuzzInputs("save_file");
    ASSERT_GE(files.size(), 4u);
    int good = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        fuzz::SaveFileOutcome outcome;
        ASSERT_NO_THROW(outcome = fuzz::RunSaveFile(FileContents(file), WorkDir()));
        EXPECT_TRUE(fuzz::Clean(outcome)) << fuzz::Describe(outcome);
        if (outcome.asSave.source == SaveStore::Source::File && outcome.asSave.warnings == 0) ++good;
    }
    EXPECT_GT(good, 0) << "the seeds include a good save";
    fs::remove_all(WorkDir().parent_path());
}

// Found by fuzz_save_file: a stored number outside a whole-number field's range ("NewLifeDateBinary":
// 6.4e22) went through nlohmann's conversion, undefined behaviour for a double too large for the
// field. Such a field now has the wrong shape: the record starts from its defaults with a warning.
TEST(SaveFileFuzz, NumberOutOfRangeForAWholeNumberFieldIsTheWrongShape) {
    const auto read = [](const char* text) {
        return ReadSaveField(nlohmann::json::parse(text), "n", std::int32_t{-7});
    };
    EXPECT_EQ(read(R"({})"), -7);
    EXPECT_EQ(read(R"({"n": 2147483647})"), 2147483647);
    EXPECT_EQ(read(R"({"n": -2147483648})"), -2147483647 - 1);
    EXPECT_EQ(read(R"({"n": 12.75})"), 12) << "a fraction in range is cut, as nlohmann does";
    for (const char* bad : {R"({"n": 2147483648})", R"({"n": -2147483649})", R"({"n": 1e30})",
                            R"({"n": 2147483648.0})", R"({"n": -2147483649.0})",
                            R"({"n": 18446744073709551615})", R"({"n": "12"})", R"({"n": null})", "[1]"}) {
        EXPECT_THROW(read(bad), nlohmann::json::exception) << bad;
    }
    const auto read64 = [](const char* text) {
        return ReadSaveField(nlohmann::json::parse(text), "n", std::int64_t{0});
    };
    EXPECT_EQ(read64(R"({"n": 638412345678900000})"), 638412345678900000);
    EXPECT_EQ(read64(R"({"n": -9223372036854775808})"), INT64_MIN);
    EXPECT_THROW(read64(R"({"n": 6.3841234888885678e22})"), nlohmann::json::exception);
    EXPECT_THROW(read64(R"({"n": 9223372036854775808})"), nlohmann::json::exception);
    EXPECT_THROW(read64(R"({"n": 9.3e18})"), nlohmann::json::exception);
    EXPECT_EQ(ReadSaveField(nlohmann::json::parse(R"({"b": true})"), "b", false), true);
    EXPECT_THROW(ReadSaveField(nlohmann::json::parse(R"({"b": 1})"), "b", false), nlohmann::json::exception);

    // Under the game: the coins record starts from its defaults, with a warning.
    const auto outcome =
        fuzz::RunSaveFile(R"({"format": 1, "records": {"Currency:Coins": {"amount": 1e30}}})", WorkDir());
    EXPECT_EQ(outcome.asSave.source, SaveStore::Source::File);
    EXPECT_NE(outcome.asSave.log.find("record \"Currency:Coins\" has the wrong shape"), std::string::npos)
        << outcome.asSave.log;
    EXPECT_TRUE(fuzz::Clean(outcome)) << fuzz::Describe(outcome);
    fs::remove_all(WorkDir().parent_path());
}

}  // namespace
