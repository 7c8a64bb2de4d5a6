// The file-unit table: how files are opened. A file that is only read is
// opened for reading only, and no way of opening empties an existing file.
#include "support/units.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kavren::units {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class UnitsTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kavren-units-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        close_all();
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }
    void put(const char* name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string get(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

constexpr int LUN = 31;

// Both reading modes give the file's lines and refuse every write, so that
// nothing can be written into a deck, an include file or a save file.
TEST_F(UnitsTest, ReadingModesReadAndNeverWrite) {
    for (Open how : {Open::existing, Open::read_create}) {
        put("deck", "FIRST\nSECOND\n");
        ::chmod(path("deck").c_str(), 0444);
        ASSERT_TRUE(open_text(LUN, path("deck"), how));
        std::string line;
        ASSERT_EQ(read_line(LUN, line), Status::ok);
        EXPECT_EQ(line, "FIRST");
        EXPECT_FALSE(write_line(LUN, "WRITTEN"));
        rewind(LUN);
        EXPECT_FALSE(write_line(LUN, "WRITTEN"));
        close(LUN);
        EXPECT_EQ(get("deck"), "FIRST\nSECOND\n");
        ::chmod(path("deck").c_str(), 0644);
    }
}

TEST_F(UnitsTest, MissingFileIsMadeEmptyOnlyWhenAsked) {
    EXPECT_FALSE(open_text(LUN, path("none"), Open::existing));
    EXPECT_FALSE(fs::exists(dir / "none"));
    ASSERT_TRUE(open_text(LUN, path("none"), Open::read_create));
    std::string line;
    EXPECT_EQ(read_line(LUN, line), Status::eof);
    EXPECT_TRUE(fs::exists(dir / "none"));
    EXPECT_EQ(fs::file_size(dir / "none"), 0u);
    // A file in a directory that does not exist cannot be made.
    EXPECT_FALSE(open_text(LUN, path("nodir/none"), Open::read_create));
}

// A file opened for writing keeps its text until the first write, which
// cuts what follows it.
TEST_F(UnitsTest, WritingModeKeepsTheFileUntilItWrites) {
    put("log", "OLD ONE\nOLD TWO\n");
    ASSERT_TRUE(open_text(LUN, path("log"), Open::create));
    EXPECT_EQ(get("log"), "OLD ONE\nOLD TWO\n");
    std::string line;
    ASSERT_EQ(read_line(LUN, line), Status::ok);
    EXPECT_EQ(line, "OLD ONE");
    rewind(LUN);
    ASSERT_TRUE(write_line(LUN, "NEW"));
    flush_all();
    EXPECT_EQ(get("log"), "NEW\n");
}

// A file opened to append keeps its text whatever is written: the lines go
// after it, also a line written once a read met its end; a missing file is
// made. A rewind and a cut still empty it, as they do any log.
TEST_F(UnitsTest, AppendingModeWritesAfterTheText) {
    put("log", "OLD\n");
    ASSERT_TRUE(open_text(LUN, path("log"), Open::append));
    ASSERT_TRUE(write_line(LUN, "NEW ONE"));
    std::string line;
    EXPECT_EQ(read_line(LUN, line), Status::eof);
    ASSERT_TRUE(write_line(LUN, "NEW TWO"));
    flush_all();
    EXPECT_EQ(get("log"), "OLD\nNEW ONE\nNEW TWO\n");
    rewind(LUN);
    truncate(LUN);
    close(LUN);
    EXPECT_EQ(get("log"), "");
    ASSERT_TRUE(open_text(LUN, path("new"), Open::append));
    ASSERT_TRUE(write_line(LUN, "FIRST"));
    close(LUN);
    EXPECT_EQ(get("new"), "FIRST\n");
}

// A log rewound and cut holds nothing of its old text, whether anything is
// written after or not; cut after a line, it keeps that line.
TEST_F(UnitsTest, TruncateDropsWhatFollowsAtOnce) {
    put("log", "OLD ONE\nOLD TWO\n");
    ASSERT_TRUE(open_text(LUN, path("log"), Open::create));
    rewind(LUN);
    truncate(LUN);
    flush_all();
    EXPECT_EQ(get("log"), "");
    ASSERT_TRUE(write_line(LUN, "NEW ONE"));
    ASSERT_TRUE(write_line(LUN, "NEW TWO"));
    rewind(LUN);
    std::string line;
    ASSERT_EQ(read_line(LUN, line), Status::ok);
    truncate(LUN);
    close(LUN);
    EXPECT_EQ(get("log"), "NEW ONE\n");
}

TEST_F(UnitsTest, DirectAccessForReadingOnly) {
    ASSERT_TRUE(open_direct(LUN, path("save"), 8));
    ASSERT_TRUE(write_record(LUN, 1, "ABCDEFGH", 8));
    ASSERT_TRUE(write_record(LUN, 2, "IJKLMNOP", 8));
    close(LUN);
    // Opened again for updating, the records are still there.
    ASSERT_TRUE(open_direct(LUN, path("save"), 8, Access::update));
    char rec[8];
    ASSERT_EQ(read_record(LUN, 2, rec, 8), Status::ok);
    EXPECT_EQ(std::string(rec, 8), "IJKLMNOP");
    close(LUN);

    ::chmod(path("save").c_str(), 0444);
    ASSERT_TRUE(open_direct(LUN, path("save"), 8, Access::read));
    ASSERT_EQ(read_record(LUN, 1, rec, 8), Status::ok);
    EXPECT_EQ(std::string(rec, 8), "ABCDEFGH");
    EXPECT_FALSE(write_record(LUN, 1, "XXXXXXXX", 8));
    close(LUN);
    EXPECT_EQ(get("save"), "ABCDEFGHIJKLMNOP");
    EXPECT_FALSE(open_direct(LUN, path("none"), 8, Access::read));
    EXPECT_FALSE(fs::exists(dir / "none"));
}

// A line is kept to the characters asked for and the rest of it is dropped as
// it is read: a line of a million characters never stands in memory whole,
// and the next line is read as it is. The first character other than a blank
// or a tab of what was dropped is kept after the others.
TEST_F(UnitsTest, LongLineIsCutAsItIsRead) {
    const std::string million(1000000, 'X');
    put("deck", million + "\nNEXT\nAB" + std::string(1000000, ' ') + "\r\nC" +
                    std::string(100, ' ') + "\rD\nE" + std::string(100, ' ') + "FG\n" +
                    std::string(80, 'Y') + "\r\nH" + std::string(79, ' ') + "\t \t\n" + "I" +
                    std::string(79, ' ') + "\t\tJ\n");
    ASSERT_TRUE(open_text(LUN, path("deck"), Open::existing));
    const std::string blanks(78, ' ');
    const std::string lines[] = {
        std::string(81, 'X'), "NEXT",
        "AB" + blanks,         // blanks and the carriage return that ends it are dropped
        "C" + blanks + " \r",  // a carriage return inside the line is a character
        "E" + blanks + " F",  std::string(80, 'Y'),
        "H" + blanks + " ",  // tabs count as blanks among what is dropped
        "I" + blanks + " J",
    };
    for (const std::string& expected : lines) {
        std::string line;
        ASSERT_EQ(read_line(LUN, line, 80), Status::ok) << expected;
        EXPECT_EQ(line, expected);
        EXPECT_LT(line.capacity(), 1000u) << expected;
    }
    std::string line;
    EXPECT_EQ(read_line(LUN, line, 80), Status::eof);
    // Without a bound of its own a line keeps LINE_KEEP characters.
    rewind(LUN);
    ASSERT_EQ(read_line(LUN, line), Status::ok);
    EXPECT_EQ(line, million.substr(0, LINE_KEEP + 1));
    ASSERT_EQ(read_line(LUN, line), Status::ok);
    EXPECT_EQ(line, "NEXT");
}

// A tab is read as a blank, in the characters kept and among those dropped.
// Any other control character is kept, and of the characters dropped a
// control character is kept in place of the first other one, so that a line
// holding one is known however long it is. A carriage return ends a line
// only before its newline.
TEST_F(UnitsTest, TabIsABlankAndAControlCharacterIsKept) {
    const std::string pad(78, ' ');
    struct Case {
        std::string text, line;
    };
    const Case cases[] = {
        {"HEAT\t", "HEAT "},
        {"\tB=A\t+1\t\t", " B=A +1  "},
        {"XY,1\t.5", "XY,1 .5"},
        {"HEAT\0\0\0"s, "HEAT\0\0\0"s},
        {"A\rB\r", "A\rB"},
        {"A\x1b\x7f", "A\x1b\x7f"},
        {"C" + pad + " \tZ\t", "C" + pad + " Z"},
        {"D" + pad + " W\tV\0U\x1b"s, "D" + pad + " \0"s},
        {"E" + pad + " \r\r", "E" + pad + " \r"},
        {"F" + pad + " \t\r", "F" + pad + " "},
    };
    std::string text;
    for (const Case& c : cases) text += c.text + "\n";
    put("deck", text + "LAST\r\n");
    ASSERT_TRUE(open_text(LUN, path("deck"), Open::existing));
    EXPECT_EQ(lines_read(LUN), 0);
    long n = 0;
    for (const Case& c : cases) {
        std::string line;
        ++n;
        ASSERT_EQ(read_line(LUN, line, 80), Status::ok);
        EXPECT_EQ(line, c.line) << n;
        EXPECT_EQ(lines_read(LUN), n);
    }
    std::string line;
    ASSERT_EQ(read_line(LUN, line, 80), Status::ok);
    EXPECT_EQ(line, "LAST");
    EXPECT_EQ(read_line(LUN, line, 80), Status::eof);
    EXPECT_EQ(lines_read(LUN), n + 1);
    // Opened again, the file is counted from its first line; a data line
    // counts as well, and a unit not open has read none.
    ASSERT_TRUE(open_text(LUN, path("deck"), Open::existing));
    ASSERT_EQ(read_data_line(LUN, line), Status::ok);
    EXPECT_EQ(line, "HEAT\t");
    EXPECT_EQ(lines_read(LUN), 1);
    close(LUN);
    EXPECT_EQ(lines_read(LUN), 0);
}

// A data line is read whole, however many values it holds and wherever they
// stand, up to DATA_LINE_MAX characters (and a carriage return that ends it).
// A longer line is refused, and no more of it is read than the bound: a file
// of one endless line of zero bytes costs no more memory or time than that.
TEST_F(UnitsTest, DataLineIsReadWholeUpToItsBound) {
    std::string many;
    for (int i = 1; i <= 20000; ++i) many += std::to_string(i) + (i % 3 == 0 ? "," : "   ");
    const std::string far = "2 1.0" + std::string(100000 - 6, ' ') + "0.75";
    const std::string at_bound(DATA_LINE_MAX, '7');
    put("data", many + "\n" + far + "\r\n" + at_bound + "\r\n" + at_bound + "\nlast");
    ASSERT_TRUE(open_text(LUN, path("data"), Open::existing));
    std::vector<std::string> lines;
    ASSERT_EQ(read_data_lines(LUN, lines), Status::ok);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], many);
    EXPECT_EQ(lines[1], far);
    EXPECT_EQ(lines[1].find("0.75"), 100000u - 1);  // column 100000
    EXPECT_EQ(lines[2], at_bound);
    EXPECT_EQ(lines[3], at_bound);
    EXPECT_EQ(lines[4], "last");
    close(LUN);

    // One character past the bound: the lines before it, then too_long.
    put("data", "1 2\n3 4\n" + at_bound + "5\n6 7\n");
    ASSERT_TRUE(open_text(LUN, path("data"), Open::existing));
    lines.clear();
    EXPECT_EQ(read_data_lines(LUN, lines), Status::too_long);
    EXPECT_EQ(lines, (std::vector<std::string>{"1 2", "3 4"}));
    close(LUN);

    // A sparse file of a gigabyte of zero bytes without a line end.
    {
        std::ofstream(dir / "zeros");
        fs::resize_file(dir / "zeros", std::uintmax_t{1} << 30);
    }
    ASSERT_TRUE(open_text(LUN, path("zeros"), Open::existing));
    std::string line;
    EXPECT_EQ(read_data_line(LUN, line), Status::too_long);
    EXPECT_LE(line.size(), DATA_LINE_MAX + 1);
    // The read stopped near the bound: the rest of the file is still there.
    EXPECT_EQ(read_data_line(LUN, line), Status::too_long);
    close(LUN);
}

// Only a regular file is opened to be read; a device, a directory or a pipe
// is refused before it is opened, and the refusal names it. A file opened to
// be written may be anything.
TEST_F(UnitsTest, ReadingModesOpenOnlyRegularFiles) {
    put("plain", "TEXT\n");
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    // A writer, so that an open of the pipe to read it would not wait.
    const int reader = ::open(path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    const int writer = ::open(path("fifo").c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(kind_of(path("plain")), Kind::regular);
    EXPECT_EQ(kind_of(path("none")), Kind::missing);
    EXPECT_EQ(kind_of(path("plain/none")), Kind::unknown);
    for (const char* name : {"zero", "folder", "fifo"}) {
        EXPECT_EQ(kind_of(path(name)), Kind::other) << name;
        for (Open how : {Open::existing, Open::read_create}) {
            EXPECT_FALSE(open_text(LUN, path(name), how)) << name;
            EXPECT_EQ(refused_not_regular(), path(name)) << name;
        }
        EXPECT_FALSE(open_direct(LUN, path(name), 8, Access::read)) << name;
        EXPECT_EQ(refused_not_regular(), path(name)) << name;
    }
    ::close(writer);
    ::close(reader);
    // Any other outcome of an open clears the refusal.
    EXPECT_FALSE(open_text(LUN, path("none"), Open::existing));
    EXPECT_EQ(refused_not_regular(), "");
    EXPECT_FALSE(open_text(LUN, path("folder"), Open::existing));
    ASSERT_TRUE(open_text(LUN, path("plain"), Open::existing));
    EXPECT_EQ(refused_not_regular(), "");
    ASSERT_TRUE(open_text(LUN, "/dev/null", Open::create));
    EXPECT_TRUE(write_line(LUN, "GONE"));
    close(LUN);
}

// A failed open keeps the system's reason for its caller's report, whatever
// the caller does with errno before it asks.
TEST_F(UnitsTest, FailedOpenKeepsTheSystemsReason) {
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        bool direct;
        Open how;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", false, Open::create, "Is a directory"},
        {"folder", true, Open::create, "Is a directory"},
        {"none/file", false, Open::create, "No such file or directory"},
        {"none/file", true, Open::create, "No such file or directory"},
        {"none", false, Open::existing, "No such file or directory"},
        {"folder", false, Open::existing, "Not a regular file"},
    };
    for (const Case& c : cases) {
        const bool opened =
            c.direct ? open_direct(LUN, path(c.name), 8) : open_text(LUN, path(c.name), c.how);
        EXPECT_FALSE(opened) << c.name;
        errno = EPERM;
        EXPECT_EQ(open_failure_reason(), c.reason) << c.name << (c.direct ? " direct" : "");
    }
}

// reset() leaves the table as the program starts: what one run (one test, one
// fuzz input) opened, lost and read is not seen by the next.
TEST_F(UnitsTest, ResetLeavesTheTableAsAtProgramStart) {
    ASSERT_TRUE(open_text(LUN, path("kept"), Open::create));
    EXPECT_TRUE(write_line(LUN, "STILL WRITTEN"));
    // A watched file whose line fails only at its close.
    ASSERT_TRUE(open_text(LUN + 1, "/dev/full", Open::create));
    report_failures(LUN + 1);
    EXPECT_TRUE(write_line(LUN + 1, "LOST"));
    report_not_opened("print/fig", "No such file or directory");
    // Two lines of standard input, read to its end.
    put("keyboard", "A\nB\n");
    ASSERT_NE(std::freopen(path("keyboard").c_str(), "r", stdin), nullptr);
    std::string line;
    while (read_line(STDIN_UNIT, line) == Status::ok) {
    }
    EXPECT_EQ(lines_read(STDIN_UNIT), 2);
    EXPECT_TRUE(stdin_at_end());
    EXPECT_FALSE(open_text(LUN + 2, path("none"), Open::existing));

    ::testing::internal::CaptureStderr();
    reset();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the lost close is not reported
    EXPECT_FALSE(is_open(LUN));
    EXPECT_FALSE(is_open(LUN + 1));
    EXPECT_EQ(get("kept"), "STILL WRITTEN\n");
    EXPECT_TRUE(files_not_written().empty());
    EXPECT_EQ(lines_read(STDIN_UNIT), 0);
    EXPECT_FALSE(stdin_at_end());
    EXPECT_EQ(open_failure_reason(), "cannot be opened");
    // The same name is reported again, as in a run of its own.
    ::testing::internal::CaptureStderr();
    report_not_opened("print/fig", "No such file or directory");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              " *** UNABLE TO OPEN FILE print/fig: No such file or directory\n");
    EXPECT_EQ(files_not_written(), std::vector<std::string>{"print/fig"});
    reset();
}

// In a child process: descriptors 1 and 2 closed, as a caller may leave them.
TEST(StandardStreams, ClosedOnesAreOpenedOnDevNull) {
    EXPECT_EXIT(
        {
            ::close(1);
            ::close(2);
            open_standard_streams();
            const int fd = ::open("/dev/null", O_RDONLY);  // the next file opened
            const bool ok = fcntl(1, F_GETFD) != -1 && fcntl(2, F_GETFD) != -1 && fd > 2;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kavren::units
