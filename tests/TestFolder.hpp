#pragma once
// A test with a folder of its own (TempFolder.hpp, named for the program and the test),
// removed after a pass and kept after a failure so its files can be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TempFolder.hpp"

namespace skypop {

class TestFolder : public ::testing::Test {
protected:
    explicit TestFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        folder_.emplace(prefix_ + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = folder_->path();
    }
    void TearDown() override {
        if (HasFailure()) folder_->keep();
        folder_.reset();
    }

    std::filesystem::path dir;

private:
    std::string prefix_;
    std::optional<TempFolder> folder_;
};

}  // namespace skypop
