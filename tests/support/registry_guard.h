// A GoogleTest fixture for tests of device-resource objects: the process-wide registry must be
// empty before and after each test, and the debug output starts empty and stays off stderr.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The debug texts written since SetUp (or the last Texts call with clear = true).
    static std::vector<std::string> Texts(bool clear = false);
};
