// The main() of the end-to-end tests (kavren_e2e), which run the program in
// processes of its own: each test from the process's start.
#include "tests_apart.hpp"

int main(int argc, char** argv) {
    return kavren::testing::run_tests_apart(argc, argv, nullptr);
}
