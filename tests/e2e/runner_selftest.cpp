// Tests of the end-to-end runner itself, with /bin/sh in place of kavren, so that they hold
// whatever the program does.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "postscript_texts.hpp"
#include "runner.hpp"

namespace kavren::e2e {
namespace {

// Runs the script with /bin/sh -c through run_program, so each test gets a fresh scratch directory
// built from the project; the default project brings the default config.sys and environment.
RunResult sh(const std::string& script, const Project& project = {}, int timeout_seconds = 30) {
    return run_program("/bin/sh", project, timeout_seconds, {"-c", script});
}

// Uses the steady clock, so the elapsed time the timing tests check is not thrown off by changes
// to the wall clock.
double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(RunnerSelfTest, WritesTheProjectIntoAFreshWorkingDirectory) {
    Project p;
    p.files["decks/demo.com"] = "COMMAND ONE\n";
    p.files["DECKS/PART.INC"] = "PART\n";
    p.files["extra/sub/note.txt"] = "nested\n";
    // Leaving out only print makes the loop below report "no print" while decks, data and DECKS
    // must still exist.
    p.omit_dirs = {"print"};
    // The loop walks the directories in a fixed order and cat prints the files in a fixed order,
    // so the output can be compared line by line with want.
    const auto r =
        sh("for d in decks data print DECKS; do if [ -d $d ]; then echo \"dir $d\"; "
           "else echo \"no $d\"; fi; done; cat config.sys decks/demo.com DECKS/PART.INC "
           "extra/sub/note.txt",
           p);
    ASSERT_EQ(r.status, 0) << show(r);
    // The four lines after the directory report are the default Project::config, split at its
    // newlines.
    const std::vector<std::string> want = {"dir decks",    "dir data",     "no print", "dir DECKS",
                                           "MODE=COMMAND", "DISPLAY=MONO", "CUSTOM=0", "END",
                                           "COMMAND ONE",  "PART",         "nested"};
    EXPECT_EQ(r.out_lines(), want) << show(r);
    EXPECT_TRUE(r.dir.is_absolute());

    // A second run of the same project must get a directory of its own.
    const auto again = sh("true", p);
    EXPECT_NE(again.dir, r.dir);
}

// Sets an environment variable of this process for one test and puts the old value back.
class ScopedEnv {
  public:
    // The old value is copied into a std::string before setenv, because setenv may overwrite the
    // storage that getenv's pointer refers to.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    // A variable that was unset before the test is unset again, not left as an empty string.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RunnerSelfTest, ChildEnvironmentHasNoDisplayUnlessAsked) {
    const ScopedEnv display("DISPLAY", ":99"), user("UNAME", "outer"),
        kept("KAVREN_RUNNER_KEPT", "kept");
    // ${DISPLAY-unset} gives "unset" only when DISPLAY is absent, not when it is set but empty, so
    // the first run shows whether the runner really removed it.
    const std::string script = "echo \"[${DISPLAY-unset}] [$UNAME] [$KAVREN_RUNNER_KEPT]\"";
    const auto r = sh(script);
    EXPECT_EQ(r.out, "[unset] [tester] [kept]\n") << show(r);
    Project p;
    // A value in the project overrides the outer ":99".
    p.environment["DISPLAY"] = ":7";
    // With UNAME erased from the map the runner leaves it alone, so the outer value "outer"
    // reaches the child.
    p.environment.erase("UNAME");
    const auto asked = sh(script, p);
    EXPECT_EQ(asked.out, "[:7] [outer] [kept]\n") << show(asked);
}

TEST(RunnerSelfTest, LeavesOutConfigWhenAsked) {
    Project p;
    p.write_config = false;
    const auto r = sh("if [ -e config.sys ]; then echo present; else echo absent; fi", p);
    EXPECT_EQ(r.out, "absent\n") << show(r);
    EXPECT_FALSE(r.exists("config.sys"));
}

TEST(RunnerSelfTest, RefusesFilePathsOutsideTheWorkingDirectory) {
    // An absolute path and two paths that climb out through ".." must each be refused before
    // anything runs.
    for (const char* bad : {"../escape.txt", "/tmp/kavren-e2e-escape.txt", "decks/../../x"}) {
        Project p;
        p.files[bad] = "x";
        // r is declared outside the macro so its result can be checked after the expected failure
        // has been recorded.
        RunResult r;
        SCOPED_TRACE(bad);
        EXPECT_NONFATAL_FAILURE(r = sh("echo ran", p), "must be relative");
        // -1 is Run's default status, so the program was never started and wrote nothing.
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.out, "");
    }
}

TEST(RunnerSelfTest, FeedsStandardInputAndThenClosesIt) {
    // cat only ends when it sees end of file; a pipe left open would end in the time limit.
    for (const std::string& input :
         {std::string("demo\nline two\n"), std::string("no newline"), std::string()}) {
        Project p;
        p.input = input;
        // The 10-second limit keeps a pipe that is never closed from holding the test for the
        // default 30 seconds.
        const auto r = sh("cat > got.txt; echo done", p, 10);
        EXPECT_FALSE(r.timed_out) << show(r);
        EXPECT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(r.file("got.txt"), input);
        EXPECT_EQ(r.out, "done\n");
    }
}

TEST(RunnerSelfTest, CapturesStreamsAndExitStatus) {
    struct Case {
        const char* script;
        int status;
        const char* out;
        const char* err;
    };
    // The shell sends each kill to itself ($$), so the runner must report 128 plus the signal
    // number: 143 for SIGTERM and 134 for SIGABRT on Linux.
    const Case cases[] = {
        {"echo listing; echo trouble >&2; exit 3", 3, "listing\n", "trouble\n"},
        {"printf 'a\\nb'", 0, "a\nb", ""},
        {"echo before; kill -TERM $$", 128 + SIGTERM, "before\n", ""},
        {"kill -ABRT $$", 128 + SIGABRT, "", ""},
    };
    for (const Case& c : cases) {
        const auto r = sh(c.script);
        EXPECT_EQ(r.status, c.status) << c.script << show(r);
        EXPECT_EQ(r.out, c.out) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
        EXPECT_FALSE(r.timed_out) << c.script;
    }
}

TEST(RunnerSelfTest, KillsTheWholeProcessGroupAfterTheTimeLimit) {
    // The background sleep holds standard output too: only a group kill ends the run quickly.
    const auto start = std::chrono::steady_clock::now();
    // The one-second limit ends the run; status 128+SIGKILL shows that the runner, not the script,
    // ended it.
    const auto r = sh("echo started; sleep 30 & sleep 30", {}, 1);
    EXPECT_TRUE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, 128 + SIGKILL) << show(r);
    EXPECT_EQ(r.out, "started\n");
    // The 2.5-second bound leaves room for the one-second limit plus start-up and teardown.
    EXPECT_LT(seconds_since(start), 2.5);  // killing the shell alone leaves the pipes held
}

TEST(RunnerSelfTest, DoesNotWaitForChildrenLeftRunning) {
    const auto start = std::chrono::steady_clock::now();
    // The background sleep inherits the output pipes, yet the run must end when the shell exits;
    // the 10-second bound is well below the sleep's 30 seconds.
    const auto r = sh("sleep 30 & echo started", {}, 30);
    EXPECT_FALSE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.out, "started\n");
    EXPECT_LT(seconds_since(start), 10.0);
}

TEST(RunnerSelfTest, LargeStreamsInBothDirectionsDoNotDeadlock) {
    // The script fills both output pipes before it reads any input.
    constexpr std::size_t kSize = 1 << 20;
    Project p;
    p.input.assign(kSize, 'i');
    const auto r =
        sh("head -c 1048576 /dev/zero | tr '\\0' o; head -c 1048576 /dev/zero | tr '\\0' e >&2; "
           "cat > got.txt",
           p, 60);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kSize, 'o'));
    EXPECT_EQ(r.err, std::string(kSize, 'e'));
    EXPECT_EQ(r.file("got.txt"), p.input);
}

TEST(RunnerSelfTest, ProgramThatLeavesItsInputUnreadEndsNormally) {
    // Writing to a pipe nobody reads must not raise SIGPIPE in the test program.
    Project p;
    // 4 << 20 is 4 MiB; the shell exits without reading any of it, so later writes to its input
    // fail with EPIPE, and the test process must survive them.
    p.input.assign(4 << 20, 'x');
    const auto r = sh("echo quick", p, 30);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "quick\n");
}

TEST(RunnerSelfTest, ReportsAProgramThatCannotStart) {
    // A path that does not exist gives status 127 and a "cannot start" message on standard error,
    // not a time-out.
    const auto r = run_program("/nonexistent/kavren", {}, 10);
    EXPECT_EQ(r.status, 127);
    EXPECT_TRUE(contains_text(r.err, "cannot start")) << r.err;
    EXPECT_FALSE(r.timed_out);
}

TEST(RunnerSelfTest, HistoryDecodesFixedLengthRecords) {
    std::string bytes;
    // A line padded with blanks; what follows the 80 characters is not part of it.
    bytes += std::string("HELLO WORLD") + std::string(69, ' ') + std::string(176, 'X');
    // A full 80-character line, then unwritten bytes.
    const std::string full = std::string(40, 'A') + " " + std::string(39, 'B');
    // 40 + 1 + 39 = 80 characters with no trailing blank, so the entry keeps the whole line; the
    // zero bytes that follow are trimmed.
    bytes += full + std::string(176, '\0');
    // A record never written.
    bytes += std::string(256, '\0');
    // A short last record.
    bytes += "TAIL  ";
    Project p;
    p.files["for50"] = bytes;
    const auto r = sh("true", p);
    const std::vector<std::string> want = {"HELLO WORLD", full, "", "TAIL"};
    EXPECT_EQ(r.history(), want);

    // With no for50 in the directory, history gives no entries at all.
    const auto none = sh("true");
    EXPECT_TRUE(none.history().empty());
}

TEST(RunnerSelfTest, LineHelpers) {
    // The file ends with an empty line and a line of three blanks, so last_line has to skip both
    // to reach "second".
    const auto r = sh("printf 'first  \\nsecond\\n\\n   \\n' > decks/t.out; printf 'a\\nb'");
    // lines keeps trailing blanks; only the newlines are removed.
    EXPECT_EQ(r.lines("decks/t.out"), (std::vector<std::string>{"first  ", "second", "", "   "}));
    EXPECT_EQ(r.out_lines(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.last_line("decks/t.out"), "second");
    EXPECT_EQ(r.last_line("decks/missing.out"), "");
    EXPECT_TRUE(r.lines("decks/missing.out").empty());
    EXPECT_EQ(r.file("decks/missing.out"), "");
    EXPECT_FALSE(r.exists("decks/missing.out"));
    EXPECT_TRUE(r.exists("decks/t.out"));

    struct Case {
        const char* line;
        bool found;
    };
    // Trailing blanks are trimmed on both sides but leading blanks are not; "" matches the blank
    // lines, and a prefix such as "secon" is not a match.
    const Case cases[] = {{"first", true},  {"first     ", true}, {" first", false},
                          {"secon", false}, {"", true},           {"second x", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(contains_line(r.lines("decks/t.out"), c.line), c.found) << "'" << c.line << "'";
    }
    EXPECT_TRUE(contains_text(r.file("decks/t.out"), "st  \nsec"));
    EXPECT_FALSE(contains_text(r.file("decks/t.out"), "third"));
}

// In these cases an E exponent with fewer than two digits, or an exponent after a bare sign with
// fewer than three, following a mantissa counts as cut; words holding E and text with no mantissa
// do not.
TEST(RunnerSelfTest, CutExponentsAmongTheShownNumbers) {
    const struct {
        const char* text;
        bool cut;
    } kCases[] = {
        {" 0.800E-", true},    {"0.283E", true},         {"-0.8E+", true},
        {" 0.800E-0", true},   {"MIN= 0.800E-", true},   {"MAX=-8.0E", true},
        {"0.100-29", true},    {"1.5E+3", true},         {"8.00E-04", false},
        {"-8.0E-04", false},   {"1.0E-300", false},      {"0.100-299", false},
        {" 0.800E-03", false}, {"MIN= 0.23E-07", false}, {" 5", false},
        {"-2.5", false},       {"0.666666", false},      {"E", false},
        {"E-", false},         {"TYPE E", false},        {"PROJECT: E", false},
        {"10** -3", false},    {"2026-12-12", false},    {"", false},
        {"D.O.F= 48", false},  {"SET=", false},
    };
    for (const auto& c : kCases) EXPECT_EQ(cut_exponent(c.text), c.cut) << "'" << c.text << "'";
}

TEST(RunnerSelfTest, ReportsAPlotFileWithACutLabel) {
    // printf turns %% into %, so every file starts with the "%!" header line.
    const std::string head = "printf '%%!x   file: a\\n";
    RunResult r;
    // The runner checks the shown labels of files under print/ after a run and reports a cut label
    // as a nonfatal failure naming the file and the label.
    EXPECT_NONFATAL_FAILURE(
        r = sh(head + "  90 rotate ( 0.800E-) show stroke -90 rotate\\n' > print/a"),
        "print/a shows the label \" 0.800E-\" with its exponent cut");
    // Whole exponents, words and files outside print/ pass.
    r = sh(head +
           "  90 rotate (8.00E-04) show stroke -90 rotate\\n"
           "  90 rotate (TYPE E) show stroke -90 rotate\\n' > print/b; "
           "printf '%%!x\\n  90 rotate (0.8E-) show\\n' > plot.ps");
    // shown_texts returns the strings given to show, in file order; plot.ps lies outside print/,
    // so its cut label raises no failure.
    EXPECT_EQ(shown_texts(r.file("print/b")), (std::vector<std::string>{"8.00E-04", "TYPE E"}));
}

// Infinities and NaNs in any case, also after a prefix such as MAX=, and fields holding asterisks
// show no number; words that merely begin with INF or NAN, such as INFLOW and NANO, do.
TEST(RunnerSelfTest, LabelsThatShowNoNumber) {
    const struct {
        const char* text;
        bool none;
    } kCases[] = {
        {"INF", true},          {"-INF     ", true},   {" -NAN", true},       {"nan", true},
        {"-nan(0x8)", true},    {"Infinity", true},    {"MAX=-NAN", true},    {"MIN= INF", true},
        {"10****", true},       {"********", true},    {"-0.1**", true},      {"MIN=*****", true},
        {"10** 3", false},      {"10**-300", false},   {"10**300", false},    {"1.0E-300", false},
        {" 0.150+301", false},  {"INFLOW", false},     {"NANO", false},       {"", false},
        {"MIN= 0.100E-28", false}, {"PROJECT: job", false}, {"SET=", false},   {"1000.05", false},
    };
    for (const auto& c : kCases) EXPECT_EQ(no_number(c.text), c.none) << "'" << c.text << "'";
}

TEST(RunnerSelfTest, ReportsAPlotFileWithALabelThatShowsNoNumber) {
    const std::string head = "printf '%%!x   file: a\\n";
    RunResult r;
    // The message quotes the label with its trailing blanks trimmed: "-NAN".
    EXPECT_NONFATAL_FAILURE(r = sh(head + "  90 rotate (-NAN    ) show stroke -90 rotate\\n' > print/n"),
                            "print/n shows the label \"-NAN\" that shows no number");
    EXPECT_NONFATAL_FAILURE(r = sh(head + "  90 rotate (10****) show stroke -90 rotate\\n' > print/f"),
                            "print/f shows the label \"10****\" that shows no number");
    EXPECT_NONFATAL_FAILURE(r = sh(head + "  90 rotate (MAX=INF) show stroke -90 rotate\\n' > print/m"),
                            "print/m shows the label \"MAX=INF\" that shows no number");
    // A factor with three exponent digits passes.
    r = sh(head + "  90 rotate (10**-300) show stroke -90 rotate\\n' > print/g");
    EXPECT_EQ(shown_texts(r.file("print/g")), (std::vector<std::string>{"10**-300"}));
}

TEST(RunnerSelfTest, ValuesOfLabelsAndFactors) {
    const struct {
        const char* text;
        bool number;
        double value;
    } kCases[] = {
        {" 5      ", true, 5.0},       {"-2.5", true, -2.5},        {"1000.05", true, 1000.05},
        {"8.00E-04", true, 8e-4},      {"1.0E-300", true, 1e-300},  {" 0.150+301", true, 1.5e300},
        {"-0.100-299", true, -1e-300}, {"1.5E3", true, 1500.0},     {"-1E+300", true, -1e300},
        {"E-04", false, 0.0},          {"1.0E", false, 0.0},        {"INF", false, 0.0},
        {"", false, 0.0},              {"1.0E-3x", false, 0.0},     {"0.5.5", false, 0.0},
    };
    for (const auto& c : kCases) {
        double v = 0.0;
        EXPECT_EQ(label_value(c.text, v), c.number) << "'" << c.text << "'";
        if (c.number) {
            EXPECT_DOUBLE_EQ(v, c.value) << "'" << c.text << "'";
        }
    }
    int e = 0;
    // factor_exponent reads the exponent after "10**", with a blank allowed in place of the sign;
    // asterisks or a plain number are rejected.
    EXPECT_TRUE(factor_exponent("10** 3", e));
    EXPECT_EQ(e, 3);
    EXPECT_TRUE(factor_exponent("10**-300", e));
    EXPECT_EQ(e, -300);
    EXPECT_FALSE(factor_exponent("10****", e));
    EXPECT_FALSE(factor_exponent(" 5", e));
}

TEST(RunnerSelfTest, ShowGivesStatusStreamsAndErrorFiles) {
    const auto r =
        sh("echo listing line; echo stderr line >&2; echo 'BAD COMMAND' > decks/x.err; "
           "exit 2");
    const std::string text = show(r);
    for (const char* part :
         {"status 2", "listing line", "stderr line", "decks/x.err", "BAD COMMAND"}) {
        EXPECT_TRUE(contains_text(text, part)) << part << text;
    }
    EXPECT_TRUE(contains_text(text, r.dir.string()));
}

TEST(RunnerSelfTest, ScratchBaseComesFromTheEnvironment) {
    const char* old = std::getenv("KAVREN_E2E_TMP");
    const std::string saved = old ? old : "";
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / "kavren-e2e" / "selftest-base";
    // The variable is put back right after the run, so later tests in this process use the usual
    // base.
    setenv("KAVREN_E2E_TMP", base.c_str(), 1);
    const auto r = sh("true");
    if (old) {
        setenv("KAVREN_E2E_TMP", saved.c_str(), 1);
    } else {
        unsetenv("KAVREN_E2E_TMP");
    }
    // Each scratch directory is made directly under the base.
    EXPECT_EQ(r.dir.parent_path(), base);
    EXPECT_EQ(r.status, 0);
}

TEST(RunnerSelfTest, LoadProjectReadsADirectoryBack) {
    Project p;
    p.config = "MODE=COMMAND\nEND\n";
    p.files["decks/a.com"] = "A\n";
    // The length constructor keeps the embedded zero byte, so the round trip shows that file
    // contents are read back as bytes.
    p.files["DECKS/B.INC"] = std::string("B\0B", 3);
    p.omit_dirs = {"print"};
    const auto r = sh("true", p);
    const Project back = load_project(r.dir);
    EXPECT_TRUE(back.write_config);
    EXPECT_EQ(back.config, p.config);
    // Equality shows that config.sys goes to config, not to files, and that nothing else was
    // picked up.
    EXPECT_EQ(back.files, p.files);
    // print is the only standard directory not created, so it is the only one listed back.
    EXPECT_EQ(back.omit_dirs, p.omit_dirs);
}

TEST(RunnerSelfTest, SessionWritesLinesWaitsForTheirEchoAndFinishes) {
    Project p;
    p.input = "first\n";
    // The loop echoes each line as it comes and exits 4 at end of file, which arrives only when
    // finish closes standard input.
    Session s("/bin/sh", p, 30,
              {"-c", "while read l; do echo \"got $l\"; echo \"$l\" >> seen.txt; done; exit 4"});
    // The project input "first\n" is fed before any write, so its echo comes first.
    ASSERT_TRUE(s.wait_for_output("got first")) << show(s.run());
    s.write("second");
    ASSERT_TRUE(s.wait_for_output("got second")) << show(s.run());
    ASSERT_TRUE(s.wait_for_file("seen.txt", "second\n")) << show(s.run());
    // A one-second wait for text that never comes returns false without ending the session.
    EXPECT_FALSE(s.wait_for_output("got third", 1));
    const auto r = s.finish();
    EXPECT_EQ(r.status, 4) << show(r);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, "got first\ngot second\n");
    EXPECT_EQ(r.file("seen.txt"), "first\nsecond\n");
}

TEST(RunnerSelfTest, SessionPastItsLimitIsKilledWithItsGroup) {
    // The one-second limit lets the session, and with it the backgrounded sleep, be killed long
    // before either sleep ends.
    Session s("/bin/sh", {}, 1, {"-c", "echo started; sleep 30 & sleep 30"});
    EXPECT_TRUE(s.wait_for_output("started")) << show(s.run());
    // The wait ends with the program, killed at its limit, not after its own 30 s.
    EXPECT_FALSE(s.wait_for_output("never", 30));
    const auto r = s.finish();
    EXPECT_TRUE(r.timed_out) << show(r);
    EXPECT_EQ(r.status, 128 + SIGKILL) << show(r);
}

}  // namespace
}  // namespace kavren::e2e
