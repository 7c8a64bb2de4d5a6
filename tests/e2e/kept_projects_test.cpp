// End-to-end runs of the projects a run keeps in memory: what they cost, and
// the switches that cannot be made. A kept project costs what it holds, so
// that many fit in a small process, also under an address-space limit; a
// switch for which the open project cannot be kept, for want of memory, and
// the retake of a project whose log or error file is no longer the file it
// left, are refused with a message, the open project going on as it was and
// nothing lost.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "as_nobody.hpp"
#include "runner.hpp"
#include "square_deck.hpp"

namespace kavren::e2e {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's shadow memory makes both the resident size and the
// address space of the program another thing.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A field of /proc/<pid>/status, in kB: VmHWM the most memory the process
// has held resident, VmSize its address space. -1 when it cannot be read.
long status_kb(int pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The address space the running program may take from now on, in kB; a
// negative size: no limit.
bool limit_address_space(int pid, long kb) {
    const rlim_t bytes = kb < 0 ? RLIM_INFINITY : static_cast<rlim_t>(kb) * 1024;
    const rlimit lim{bytes, RLIM_INFINITY};
    return prlimit(pid, RLIMIT_AS, &lim, nullptr) == 0;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

//// what the projects kept cost ////

struct CostCase {
    const char* name;
    int projects;
    std::string deck;   // each project's deck
    long ulimit_kb;     // the shell's ulimit -v for the run; 0: none
    long resident_mb;   // the most the process may hold resident; 0: not checked
};

void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptCost : public ::testing::TestWithParam<CostCase> {};

// Every project of the run is opened, its deck run, then each is taken up
// again from the last to the first, and a typed line goes to its log: no
// switch is refused, the run ends in order, and the process holds no more
// than the case allows. The limits of ulimit -v are those that ended such runs
// when a kept project cost its tables whole.
TEST_P(KeptCost, EveryProjectIsKeptAndTakenUp) {
    const CostCase& c = GetParam();
    if (kSanitized && c.ulimit_kb > 0)
        GTEST_SKIP() << "the sanitizer build's address space is not the program's";
    Project p;
    std::string input;
    for (int k = 1; k <= c.projects; ++k) {
        const std::string stem = "p" + std::to_string(k);
        p.files["decks/" + stem + ".com"] = c.deck + "# P" + std::to_string(k) + " LEFT\n";
        input += (k > 1 ? "DATABASE\n" : "") + stem + "\n";
    }
    const std::string shell =
        (c.ulimit_kb > 0 ? "ulimit -v " + std::to_string(c.ulimit_kb) + " && " : "") +
        "exec \"$0\"";
    Session s("/bin/sh", p, 240, {"-c", shell, KAVREN_BINARY});
    for (const std::string& line : split_lines(input)) s.write(line);
    const std::string last = std::to_string(c.projects);
    ASSERT_TRUE(s.wait_for_file("decks/p" + last + ".out", "# P" + last + " LEFT", 180))
        << show(s.run());
    for (int k = c.projects - 1; k >= 1; --k) {
        const std::string n = std::to_string(k);
        s.write("DATABASE");
        s.write("p" + n);
        s.write("# P" + n + " AGAIN");
        ASSERT_TRUE(s.wait_for_file("decks/p" + n + ".out", "# P" + n + " AGAIN", 60))
            << show(s.run());
    }
    const long resident_kb = status_kb(s.pid(), "VmHWM");
    s.write("QUIT");
    const auto run = s.finish();
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_FALSE(contains_text(run.out, "NO MEMORY")) << show(run);
    EXPECT_EQ(run.lines("decks/p1.out").back(), "QUIT") << show(run);
    // The sanitizer build's resident size is not the program's.
    if (c.resident_mb > 0 && !kSanitized) {
        ASSERT_GT(resident_kb, 0);
        EXPECT_LT(resident_kb, c.resident_mb * 1024) << c.projects << " projects";
    }
}

const std::string kSolvedSquare = kSolvedNineNodeSquare;

INSTANTIATE_TEST_SUITE_P(
    Kept, KeptCost,
    ::testing::Values(CostCase{"twenty_empty", 20, "", 0, 100},
                      CostCase{"forty_solved", 40, kSolvedSquare, 0, 250},
                      CostCase{"thirty_solved_in_600000_kb", 30, kSolvedSquare, 600000, 0},
                      CostCase{"two_solved_in_70000_kb", 2, kSolvedSquare, 70000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

//// a switch refused for memory ////

// The square refined three times over, 256 elements of order 4, solved: a
// project whose copy takes some megabytes.
const std::string kLargeMesh = kSolvedNineNodeSquare +
                               "STANDARD\nHEAT\nPOST\nMESH\nREFINE,GLOBAL\nREFINE,GLOBAL\n"
                               "REFINE,GLOBAL\nENRICH,GLOBAL,ORDER=4\nEND\nEND\nSOLVE\nFRONTAL\n"
                               "END\nEND\n";

// The open project cannot be kept when the process may take no more memory:
// DATABASE to a new project, and to a project kept, is refused with a
// message, the open project goes on with the lines typed after it, and once
// memory can be had again both switches are made, every log whole.
TEST(Kept, ASwitchWithoutMemoryIsRefused) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer build's address space is not the program's";
    Project p;
    // Every allocation of 128 kB or more is mapped afresh, as the copy is:
    // what the process may add to its address space decides, not what its
    // heap happens to hold free.
    p.environment["MALLOC_MMAP_THRESHOLD_"] = "131072";
    p.files["decks/pa.com"] = kLargeMesh + "%\nPAC=3\n%\n# PA LEFT\n";
    p.files["decks/pb.com"] = kLargeMesh + "# PB LEFT\n";
    Session s(p, 180);
    s.write("pa");
    ASSERT_TRUE(s.wait_for_file("decks/pa.out", "# PA LEFT", 120)) << show(s.run());
    const std::vector<std::string> pa_left = s.run().lines("decks/pa.out");
    // DATABASE to other with half a megabyte more than the process holds,
    // for the small allocations of the lines read and written, which is less
    // than the copy: refused, and the next line goes to the open project.
    const auto refused = [&](const std::string& open, const std::string& other,
                             const std::string& refusal, const std::string& line) {
        ASSERT_TRUE(limit_address_space(s.pid(), status_kb(s.pid(), "VmSize") + 512));
        s.write("DATABASE");
        s.write(other);
        ASSERT_TRUE(s.wait_for_output(refusal)) << show(s.run());
        s.write(line);
        ASSERT_TRUE(s.wait_for_file("decks/" + open + ".out", line)) << show(s.run());
        ASSERT_TRUE(limit_address_space(s.pid(), -1));
    };

    refused("pa", "pb", "** NO MEMORY TO KEEP PROJECT pa: PROJECT pb NOT OPENED **", "# STILL PA");
    EXPECT_FALSE(s.run().exists("decks/pb.out"));
    s.write("DATABASE");
    s.write("pb");
    ASSERT_TRUE(s.wait_for_file("decks/pb.out", "# PB LEFT", 120)) << show(s.run());
    refused("pb", "pa", "** NO MEMORY TO KEEP PROJECT pb: PROJECT pa NOT TAKEN UP **", "# STILL PB");

    s.write("DATABASE");
    s.write("pa");
    for (const char* line : {"%", "?PAC", "%", "QUIT"}) s.write(line);
    const auto run = s.finish();
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_TRUE(contains_line(run.out_lines(), " PAC =     3.00000")) << show(run);
    EXPECT_EQ(run.lines("decks/pa.out"), joined(pa_left, {"# STILL PA", "%", "%", "QUIT"}))
        << show(run);
    EXPECT_EQ(run.lines("decks/pb.out").back(), "# STILL PB") << show(run);
    EXPECT_EQ(run.last_line("decks/pa.err"), "   ***** RUN COMPLETED SUCCESSFULLY *****")
        << show(run);
}

//// a retake of a project whose files are not its own ////

struct FileCase {
    const char* name;
    std::function<void(const fs::path&)> meanwhile;  // done to the files while pb is open
    std::string refusal;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class KeptFiles : public ::testing::TestWithParam<FileCase> {};

// pa is left for pb, and its log or error file is removed, or a directory
// takes its place, or that of decks/. DATABASE to pa is then refused with a
// message, and pb goes on with the lines typed after it. With the files put
// back as pa left them, pa is taken up as it was left, its log whole.
TEST_P(KeptFiles, ARetakeIsRefusedUntilTheyAreBack) {
    const FileCase& c = GetParam();
    Project p;
    p.files["decks/pa.com"] = kSolvedNineNodeSquare + "%\nPAC=5\n%\n# PA LEFT\n";
    Session s(p);
    s.write("pa");
    ASSERT_TRUE(s.wait_for_file("decks/pa.out", "# PA LEFT")) << show(s.run());
    for (const char* line : {"DATABASE", "pb", "STANDARD", "HEAT", "END", "END", "# PB LEFT"})
        s.write(line);
    ASSERT_TRUE(s.wait_for_file("decks/pb.out", "# PB LEFT")) << show(s.run());
    const fs::path dir = s.run().dir;
    const std::string left_log = s.run().file("decks/pa.out"),
                      left_err = s.run().file("decks/pa.err");
    fs::rename(dir / "decks", dir / "decks.left");
    fs::copy(dir / "decks.left", dir / "decks");
    c.meanwhile(dir);

    s.write("DATABASE");
    s.write("pa");
    ASSERT_TRUE(s.wait_for_output(c.refusal)) << show(s.run());
    // The deck of pb is no longer read, so that its log is the one open now.
    fs::remove_all(dir / "decks");
    fs::rename(dir / "decks.left", dir / "decks");
    s.write("# STILL PB");
    ASSERT_TRUE(s.wait_for_file("decks/pb.out", "# STILL PB")) << show(s.run());

    ASSERT_EQ(s.run().file("decks/pa.out"), left_log);
    ASSERT_EQ(s.run().file("decks/pa.err"), left_err);
    s.write("DATABASE");
    s.write("pa");
    for (const char* line : {"%", "?PAC", "%", "QUIT"}) s.write(line);
    const auto run = s.finish();
    EXPECT_EQ(run.status, 0) << show(run);
    EXPECT_TRUE(contains_line(run.out_lines(), " PAC =     5.00000")) << show(run);
    EXPECT_EQ(run.file("decks/pa.out"), left_log + "%\n%\nQUIT\n") << show(run);
    EXPECT_EQ(run.file("decks/pa.err").substr(0, left_err.size()), left_err) << show(run);
    EXPECT_EQ(run.lines("decks/pb.out").back(), "# STILL PB") << show(run);
}

const char* const kLogGone = "** decks/pa.out IS GONE: PROJECT pa NOT TAKEN UP **";

INSTANTIATE_TEST_SUITE_P(
    Kept, KeptFiles,
    ::testing::Values(
        FileCase{"log_removed", [](const fs::path& d) { fs::remove(d / "decks/pa.out"); },
                 kLogGone},
        FileCase{"log_a_directory",
                 [](const fs::path& d) {
                     fs::remove(d / "decks/pa.out");
                     fs::create_directory(d / "decks/pa.out");
                 },
                 "** decks/pa.out IS NOT A REGULAR FILE: PROJECT pa NOT TAKEN UP **"},
        FileCase{"error_file_removed", [](const fs::path& d) { fs::remove(d / "decks/pa.err"); },
                 "** decks/pa.err IS GONE: PROJECT pa NOT TAKEN UP **"},
        FileCase{"decks_an_empty_directory",
                 [](const fs::path& d) {
                     fs::remove_all(d / "decks");
                     fs::create_directory(d / "decks");
                 },
                 kLogGone},
        FileCase{"decks_a_file",
                 [](const fs::path& d) {
                     fs::remove_all(d / "decks");
                     write_file(d / "decks", "");
                 },
                 "** decks/pa.out CANNOT BE OPENED (Not a directory): PROJECT pa NOT TAKEN UP **"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kavren::e2e
