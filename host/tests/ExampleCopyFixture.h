#pragma once
// A fixture for host commands on a scratch copy of the examples (root_, the
// installation root_ / "krv"): host options that load the module on the
// copy's installation and collect all it prints, and the example profile
// database made on request.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "host/HostApp.h"
#include "host/tests/ExampleCopy.h"

namespace hosttest {

class ExampleCopyTest : public ::testing::Test {
protected:
    explicit ExampleCopyTest(std::string tag) : tag_(std::move(tag)) {}

    void SetUp() override
    {
        copy_.emplace(tag_);
        root_ = copy_->Root();
        options_ = PrintingOptions(copy_->Install(), printed_);
    }
    void TearDown() override { copy_.reset(); }

    // False where neither sqlite3 nor python3 is there or the script fails.
    bool MakeDatabase() { return copy_->MakeDatabase(); }
    bool Printed(const std::string& text) const { return printed_.find(text) != std::string::npos; }

    std::filesystem::path root_;
    krvhost::HostOptions options_;
    std::string printed_;

private:
    std::string tag_;
    std::optional<ExampleCopy> copy_;
};

}  // namespace hosttest
