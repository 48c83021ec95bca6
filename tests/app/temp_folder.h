#pragma once
// A name part for a test's own temporary folder: the process and the running test, so that tests
// run side by side never share a folder and the name does not come from a generator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

inline std::string UniqueSuffix() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
    for (char& c : name)
        if (c == '/') c = '_';
    return std::to_string(::getpid()) + "_" + name;
}
