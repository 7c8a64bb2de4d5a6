#include "tests_apart.hpp"

#include <gtest/gtest.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace kavren::testing {

namespace {

std::vector<std::string> environment_now() {
    std::vector<std::string> env;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) env.emplace_back(*e);
    std::sort(env.begin(), env.end());
    return env;
}

// Takes what the process was given as the program starts and puts it back,
// then calls the program's reset, before each test.
class TestsApart final : public ::testing::EmptyTestEventListener {
  public:
    explicit TestsApart(void (*reset)()) : reset_(reset) {}

    void OnTestProgramStart(const ::testing::UnitTest&) override {
        std::error_code ec;
        cwd_ = std::filesystem::current_path(ec);
        environment_ = environment_now();
        stdin_ = ::dup(0);  // -1 when the program was started without one: left alone
        if (reset_) reset_();
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        std::error_code ec;
        if (!cwd_.empty()) std::filesystem::current_path(cwd_, ec);
        restore_environment();
        restore_stdin();
        if (reset_) reset_();
    }

  private:
    void restore_environment() const {
        if (environment_now() == environment_) return;
        ::clearenv();
        for (const std::string& e : environment_) {
            const std::size_t eq = e.find('=');
            if (eq == std::string::npos || eq == 0) continue;
            ::setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
        }
    }

    // A test may have put a file or /dev/null on standard input (freopen
    // keeps descriptor 0) and read it to its end.
    void restore_stdin() const {
        if (stdin_ < 0) return;
        __fpurge(stdin);
        ::dup2(stdin_, 0);
        std::clearerr(stdin);
    }

    void (*reset_)();
    std::filesystem::path cwd_;
    std::vector<std::string> environment_;
    int stdin_ = -1;
};

}  // namespace

int run_tests_apart(int argc, char** argv, void (*reset)()) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestsApart(reset));
    return RUN_ALL_TESTS();
}

}  // namespace kavren::testing
