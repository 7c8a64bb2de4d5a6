// Generated domains of every node tool (domain_families.hpp), each run and
// checked against what its geometry says (domain_check.hpp): a valid domain
// is handed over and solved with the unknowns of its joined blocks, its area
// and the linear u held; an invalid one is refused as its family says.
//
// The suite runs two cases of every family at a fixed seed. The sweep
// against another build is a tool that scripts/domain_diff runs: it is
// disabled here and takes its count, seed and the other build from the
// environment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "domain_check.hpp"
#include "domain_families.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

namespace fs = std::filesystem;

// The suite's cases: each family twice, from this seed.
constexpr std::uint64_t kSuiteSeed = 5;
constexpr int kSuiteRounds = 2;

class DomainFamily : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DomainFamily, IsSolvedOrRefusedAsItsGeometrySays) {
    const std::size_t family = GetParam(), families = domain_families().size();
    for (int k = 0; k < kSuiteRounds; ++k) {
        const int n = static_cast<int>(family + static_cast<std::size_t>(k) * families);
        const DomainCase c = domain_case(kSuiteSeed, n, family);
        const auto r = run_kavren(c.project);
        const DomainRun d = read_domain_run(r);
        EXPECT_EQ(domain_check(c, d), "") << c.description << "\n  in " << r.dir.string();
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, DomainFamily,
                         ::testing::Range<std::size_t>(0, domain_families().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& i) {
                             return std::string(domain_families()[i.param].name);
                         });

//// the sweep against another build ////

// A setting of the sweep from the environment, or its default.
long setting(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtol(v, nullptr, 10) : fallback;
}

std::string tsv_field(std::string s) {
    for (char& ch : s)
        if (ch == '\t' || ch == '\n') ch = ' ';
    return s.empty() ? "-" : s;
}

// A case worth reading again, under dir: a project to run again (config.sys,
// the standard directories, the deck job.com and its data), both listings and
// error files, and what was found.
void keep_case(const fs::path& dir, const DomainCase& c, const Run& old_run, const Run& new_run,
               const std::string& found) {
    std::error_code ec;
    for (const char* sub : {"decks", "data", "print", "DECKS"})
        fs::create_directories(dir / sub, ec);
    std::ofstream(dir / "config.sys") << c.project.config;
    for (const auto& [rel, text] : c.project.files) std::ofstream(dir / rel) << text;
    std::ofstream(dir / "old.out") << old_run.out;
    std::ofstream(dir / "old.err") << old_run.file("decks/job.err");
    std::ofstream(dir / "new.out") << new_run.out;
    std::ofstream(dir / "new.err") << new_run.file("decks/job.err");
    std::ofstream(dir / "case.txt") << c.description << "\n" << found << "\n";
}

// Each case on the other build (KAVREN_DOMAIN_OLD) and on this one, and the
// check of each: KAVREN_DOMAIN_COUNT cases (800) of seed KAVREN_DOMAIN_SEED
// (1), or the cases KAVREN_DOMAIN_CASES=n,m,... alone, of them every n-th
// from the i-th with KAVREN_DOMAIN_SHARD=i/n; KAVREN_DOMAIN_SIZE gives them
// another size. One line
// a case goes to KAVREN_DOMAIN_OUT/cases-<i>.tsv, and every case that is not
// solved alike by both builds, or that this build gets wrong, is kept under
// KAVREN_DOMAIN_OUT/cases/. Fails where this build gets a case wrong.
TEST(GeneratedDomains, DISABLED_AgainstAnotherBuild) {
    const char* old_env = std::getenv("KAVREN_DOMAIN_OLD");
    const char* out_env = std::getenv("KAVREN_DOMAIN_OUT");
    if (old_env == nullptr || out_env == nullptr)
        GTEST_SKIP() << "KAVREN_DOMAIN_OLD and KAVREN_DOMAIN_OUT are not set";
    const fs::path old_binary = old_env, out = out_env;
    ASSERT_TRUE(fs::exists(old_binary)) << old_binary;
    const long count = setting("KAVREN_DOMAIN_COUNT", 800);
    const auto seed = static_cast<std::uint64_t>(setting("KAVREN_DOMAIN_SEED", 1));
    const char* size_env = std::getenv("KAVREN_DOMAIN_SIZE");
    const double size = size_env != nullptr ? std::strtod(size_env, nullptr) : 0.0;
    int shard = 0, shards = 1;
    if (const char* s = std::getenv("KAVREN_DOMAIN_SHARD"))
        std::sscanf(s, "%d/%d", &shard, &shards);
    std::error_code ec;
    fs::create_directories(out / "cases", ec);
    std::ofstream tsv(out / ("cases-" + std::to_string(shard) + ".tsv"));
    // KAVREN_DOMAIN_CASES=n,m,...: those cases only.
    std::vector<long> numbers;
    if (const char* only = std::getenv("KAVREN_DOMAIN_CASES"); only != nullptr && *only != '\0') {
        for (const char* p = only; *p != '\0';) {
            char* end = nullptr;
            numbers.push_back(std::strtol(p, &end, 10));
            p = *end == ',' ? end + 1 : end;
            if (end == p && *p != '\0') break;
        }
    } else {
        for (long n = 0; n < count; ++n) numbers.push_back(n);
    }
    for (std::size_t k = static_cast<std::size_t>(shard); k < numbers.size();
         k += static_cast<std::size_t>(shards)) {
        const long n = numbers[k];
        const DomainCase c = domain_case(seed, static_cast<int>(n), size);
        const auto old_run = run_program(old_binary, c.project);
        const auto new_run = run_kavren(c.project);
        const DomainRun o = read_domain_run(old_run), w = read_domain_run(new_run);
        const std::string old_check = domain_check(c, o), new_check = domain_check(c, w);
        std::string category;
        if (o.solved && w.solved)
            category = same_numbers(c, o, w) ? "same" : "other";
        else if (o.solved)
            category = "old_solved";
        else if (w.solved)
            category = "new_solved";
        else
            category = "both_refuse";
        const bool wrong = !new_check.empty();
        std::string tools;
        for (const std::string& t : c.tools) tools += (tools.empty() ? "" : ",") + t;
        tsv << n << '\t' << c.family << '\t' << tools << '\t' << (c.valid ? 1 : 0) << '\t'
            << category << '\t' << (wrong ? 1 : 0) << '\t'
            << tsv_field(o.solved ? "solved" : o.refusal) << '\t'
            << tsv_field(w.solved ? "solved" : w.refusal) << '\t' << tsv_field(old_check) << '\t'
            << tsv_field(new_check) << '\t' << tsv_field(kind_of(new_check)) << '\t'
            << tsv_field(c.description) << '\t' << tsv_field(numbers_of(o)) << '\t'
            << tsv_field(numbers_of(w)) << '\n';
        tsv.flush();
        if (category != "same" || wrong) {
            const std::string found = "old: " + (o.solved ? numbers_of(o) : o.refusal) +
                                      "\n  check: " + (old_check.empty() ? "right" : old_check) +
                                      "\nnew: " + (w.solved ? numbers_of(w) : w.refusal) +
                                      "\n  check: " + (new_check.empty() ? "right" : new_check);
            keep_case(out / "cases" / (std::to_string(n) + "-" + c.family), c, old_run, new_run,
                      found);
        }
        EXPECT_FALSE(wrong) << c.description << "\n  " << new_check;
    }
}

}  // namespace
}  // namespace kavren::e2e
