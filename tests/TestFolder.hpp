#pragma once
// A test with a folder of its own under the system's temporary folder (named for the program,
// the process and the test, so tests running at once never share one), removed after a pass
// and kept after a failure so its files can be looked at.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace skypop {

class TestFolder : public ::testing::Test {
protected:
    explicit TestFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (prefix_ + "-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;

private:
    std::string prefix_;
};

}  // namespace skypop
