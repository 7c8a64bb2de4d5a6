// The main() of the test programs over kavren's library (kavren_unit,
// kavren_fuzz_replay): each test from the process's start, with kavren's own
// state reset.
#include "kavren_reset.hpp"
#include "tests_apart.hpp"

int main(int argc, char** argv) {
    return kavren::testing::run_tests_apart(argc, argv, kavren::testing::reset_kavren);
}
