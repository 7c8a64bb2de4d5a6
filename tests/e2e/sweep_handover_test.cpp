// The projects the runner hands over to scripts/sweep under KAVREN_SWEEP_PROJECTS: each kavren run
// leaves its working directory, all of its standard input and a manifest of what the sweep must
// set up besides, once however often it runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runner.hpp"

namespace kavren::e2e {
namespace {

namespace fs = std::filesystem;

// KAVREN_SWEEP_PROJECTS set to a fresh directory for one test, the old value put back after.
class SweepDir {
  public:
    SweepDir() {
        if (const char* old = std::getenv("KAVREN_SWEEP_PROJECTS")) old_ = old;
        std::string templ = (fs::temp_directory_path() / "kavren-sweep-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) dir_ = templ;
        ::setenv("KAVREN_SWEEP_PROJECTS", dir_.c_str(), 1);
    }
    ~SweepDir() {
        if (old_)
            ::setenv("KAVREN_SWEEP_PROJECTS", old_->c_str(), 1);
        else
            ::unsetenv("KAVREN_SWEEP_PROJECTS");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The projects kept so far (directory names), leaving out any being written.
    std::vector<fs::path> projects() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir_, ec))
            if (e.path().filename().string()[0] != '.') found.push_back(e.path());
        return found;
    }

  private:
    fs::path dir_;
    std::optional<std::string> old_;
};

std::string read(const fs::path& path) {
    Run r;
    r.dir = path.parent_path();
    return r.file(path.filename().string());
}

TEST(SweepHandover, ARunLeavesItsWorkingDirectoryInputAndManifestOnce) {
    const SweepDir sweep;
    Project p;
    p.files["decks/job.com"] = "QUIT\n";
    p.files["data/mesh"] = "1 2 3\n";
    p.omit_dirs = {"print"};
    p.full_files = {"data/full"};
    p.links["data/zero"] = "/dev/zero";
    p.file_size_limit = 1000000;
    p.environment["LANG"] = "C";
    p.input = "job\n";
    const auto r = run_kavren(p);
    EXPECT_EQ(r.status, 0) << show(r);

    const std::vector<fs::path> kept = sweep.projects();
    ASSERT_EQ(kept.size(), 1u);
    const fs::path d = kept[0];
    EXPECT_EQ(d.filename().string().rfind(
                  "SweepHandover.ARunLeavesItsWorkingDirectoryInputAndManifestOnce-", 0),
              0u)
        << d;
    EXPECT_EQ(read(d / "stdin"), "job\n");
    EXPECT_EQ(read(d / "work/config.sys"), p.config);
    EXPECT_EQ(read(d / "work/decks/job.com"), "QUIT\n");
    EXPECT_EQ(read(d / "work/data/mesh"), "1 2 3\n");
    EXPECT_TRUE(fs::is_directory(d / "work/DECKS"));
    EXPECT_FALSE(fs::exists(d / "work/print"));
    // Links are the sweep's to make: the working directory holds none.
    EXPECT_FALSE(fs::exists(fs::symlink_status(d / "work/data/full")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(d / "work/data/zero")));
    const std::vector<std::string> manifest = split_lines(read(d / "manifest"));
    for (const char* line : {"test SweepHandover.ARunLeavesItsWorkingDirectoryInputAndManifestOnce",
                             "unset DISPLAY", "env LANG=C", "env UNAME=tester", "full data/full",
                             "link data/zero /dev/zero", "limit 1000000"})
        EXPECT_TRUE(contains_line(manifest, line)) << line << "\n" << read(d / "manifest");
    EXPECT_EQ(manifest.size(), 7u) << read(d / "manifest");

    // The same project again is kept once; another one beside it.
    run_kavren(p);
    EXPECT_EQ(sweep.projects().size(), 1u);
    p.input = "job\n\n";
    run_kavren(p);
    EXPECT_EQ(sweep.projects().size(), 2u);
}

TEST(SweepHandover, ASessionLeavesAllThatWasTyped) {
    const SweepDir sweep;
    Project p;
    p.files["decks/job.com"] = "";
    p.input = "job\n";
    Session s(p);
    ASSERT_TRUE(s.wait_for_output("END OF INPUT FILE")) << show(s.run());
    s.write("QUIT");
    const auto r = s.finish();
    EXPECT_EQ(r.status, 0) << show(r);
    const std::vector<fs::path> kept = sweep.projects();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(read(kept[0] / "stdin"), "job\nQUIT\n");
    EXPECT_EQ(read(kept[0] / "work/decks/job.com"), "");
}

TEST(SweepHandover, OtherProgramsLeaveNothing) {
    const SweepDir sweep;
    Project p;
    p.input = "job\n";
    const auto r = run_program("/bin/sh", p, 30, {"-c", "cat >/dev/null"});
    EXPECT_EQ(r.status, 0) << show(r);
    Session s("/bin/sh", p, 30, {"-c", "cat >/dev/null"});
    s.write("more");
    EXPECT_EQ(s.finish().status, 0);
    EXPECT_TRUE(sweep.projects().empty());
}

}  // namespace
}  // namespace kavren::e2e
