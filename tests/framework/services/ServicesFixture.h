#pragma once
// A booted framework for service tests: an engine, and an "Initializer" object holding a save store
// in a folder of its own (memory only unless a test asks for a file).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "framework/save/SaveStore.h"

namespace pinfall {

struct ServicesFixture : ::testing::Test {
    Engine engine;
    std::filesystem::path dir;
    GameObject* initializer = nullptr;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("pinfall-services-" + std::to_string(::getpid())) /
              (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        Shutdown();  // its last save goes into the folder before the folder goes
        std::filesystem::remove_all(dir);
        std::error_code ec;
        std::filesystem::remove(dir.parent_path(), ec);  // the process's folder, once empty
    }

    std::string SavePath() const { return (dir / "save.json").string(); }

    // A fresh initializer object with a save store on it (file backed when asked).
    SaveStore* BootStore(bool onDisk = false) {
        initializer = GameObject::Create("Initializer");
        return initializer->AddComponent<SaveStore>(SaveStoreSettings{onDisk ? SavePath() : "", 0});
    }
    void Shutdown() {
        if (initializer) GameObject::DestroyImmediate(initializer);
        initializer = nullptr;
    }
};

}  // namespace pinfall
