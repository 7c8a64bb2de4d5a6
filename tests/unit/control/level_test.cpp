// The loop every command level runs, driven by a deck through the real
// reader: which records reach the level's handler, how the loop ends, and what
// the command log, the terminal and the error file hold afterwards.
#include "control/level.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../eval/eval_fixture.hpp"
#include "control/echo.hpp"
#include "control/messages.hpp"
#include "reader_fixture.hpp"
#include "records/meshgen.hpp"
#include "records/problem.hpp"

namespace kavren::testing {
namespace {

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// How a case sets up its level beyond the defaults.
enum class Variant { plain, no_help, no_end, list_only, end_refused_once };

struct LoopCase {
    const char* name;
    Variant variant;
    const char* deck;     // the records after the one that enters the level
    LevelExit exit;       // how the loop ends
    const char* handled;  // field 1 of every record the handler saw, each followed by "|"
    const char* log;      // the command log afterwards (nullptr: not checked)
    int indent;           // INDENT afterwards
    int retype;           // " RETYPE COMMAND" lines on the terminal
    const char* next;     // field 1 of the record read after the loop ("": none)
};

const LoopCase kLoops[] = {
    {"end_leaves_with_its_echo", Variant::plain, "A\nB,1\nEND\nAFTER\n", LevelExit::end, "A|B|",
     "LEVEL\n   A\n   B,1\nEND\n", 1, 0, "AFTER"},
    // The reader answers "?" itself, and the level adds its own help.
    {"question_and_h_do_not_reach_the_level", Variant::plain, "?\nH\nA\nEND\n", LevelExit::end,
     "A|", "LEVEL\n   A\nEND\n", 1, 2, ""},
    {"question_left_to_the_reader", Variant::no_help, "?\nEND\n", LevelExit::end, "",
     "LEVEL\nEND\n", 1, 1, ""},
    {"handler_leaves", Variant::plain, "A\nLEAVE\nB\n", LevelExit::left, "A|LEAVE|",
     "LEVEL\n   A\n   LEAVE\n", 4, 0, "B"},
    {"end_as_an_ordinary_record", Variant::no_end, "END\nLEAVE\n", LevelExit::left, "END|LEAVE|",
     "LEVEL\n   END\n   LEAVE\n", 4, 0, ""},
    {"end_refused_then_accepted", Variant::end_refused_once, "END\nA\nEND\nB\n", LevelExit::end,
     "A|", "LEVEL\n   A\nEND\n", 1, 0, "B"},
    // H,1 replays the first history line: the level returns at once, B unread.
    {"h_with_a_number_replays", Variant::plain, "A\nH,1\nB\n", LevelExit::replay, "A|", nullptr, 4,
     0, ""},
    {"list_only_refuses_the_replay", Variant::list_only, "A\nH,1\nEND\n", LevelExit::end, "A|",
     "LEVEL\n   A\nEND\n", 1, 1, ""},
    // A sub-level entered by SUB began a replay: the level returns at once.
    {"replay_begun_below", Variant::plain, "SUB\nB\n", LevelExit::replay, "SUB|", nullptr, 4, 0,
     ""},
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelLoop : public ReaderTest, public ::testing::WithParamInterface<LoopCase> {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // The end of the deck falls back to the keyboard: make that the end of input.
        std::freopen("/dev/null", "r", stdin);
    }
    std::string terminal;
};

TEST_P(LevelLoop, RecordsExitAndTraces) {
    const LoopCase& c = GetParam();
    deck(std::string("LEVEL\n") + c.deck);
    read();
    enter_level();

    CommandLevel level{.menu = 7, .help_topic = 7};
    int at_end_calls = 0;
    if (c.variant == Variant::no_help) level.help_topic = NO_LEVEL_HELP;
    if (c.variant == Variant::no_end) level.has_end = false;
    if (c.variant == Variant::list_only) level.history = LevelHistory::list_only;
    if (c.variant == Variant::end_refused_once) level.at_end = [&] { return ++at_end_calls > 1; };

    std::string handled;
    ::testing::internal::CaptureStdout();
    const LevelExit exit = level_loop(level, [&](int) {
        const std::string word = iodatc.FWORD(1).trimmed();
        handled += word + "|";
        if (word == "SUB") {
            cbinrec.IREPLY = 1;  // what a nested level's H,n leaves behind
            return LevelStep::next;
        }
        outcom(cinout.LUECHO);
        return word == "LEAVE" ? LevelStep::leave : LevelStep::next;
    });
    std::string next = "(not read)";
    if (exit != LevelExit::replay) {
        read();
        next = iodatc.FWORD(1).trimmed();
    }
    terminal = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(exit, c.exit);
    EXPECT_EQ(handled, c.handled);
    if (c.log) {
        EXPECT_EQ(file("decks/t.out"), c.log);
    }
    EXPECT_EQ(iodati.INDENT, c.indent);
    EXPECT_EQ(count(terminal, " RETYPE COMMAND"), c.retype) << terminal;
    EXPECT_EQ(cbinrec.IREPLY, c.exit == LevelExit::replay ? 1 : 0);
    if (c.variant == Variant::end_refused_once) {
        EXPECT_EQ(at_end_calls, 2);
    }
    if (c.variant == Variant::list_only) {
        EXPECT_NE(file("decks/t.err").find(" *** NO REPLAY OF THE HISTORY INSIDE EXECUTE ***"),
                  std::string::npos)
            << file("decks/t.err");
    }
    if (c.exit != LevelExit::replay) {
        EXPECT_EQ(next, c.next);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelLoop, ::testing::ValuesIn(kLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// The prompt comes before every read, also after "?"; after_end sees the
// level's indentation taken back and the END record echoed.
TEST_F(LevelLoop, PromptBeforeEveryReadAndAfterEndLast) {
    deck("LEVEL\n?\nA\nEND\n");
    read();
    enter_level();
    int prompts = 0;
    int indent_after_end = 0;
    std::string log_after_end;
    CommandLevel level{.menu = 7, .help_topic = 7};
    level.prompt = [&] { ++prompts; };
    level.after_end = [&] {
        indent_after_end = iodati.INDENT;
        log_after_end = file("decks/t.out");
    };
    ::testing::internal::CaptureStdout();
    level_loop(level, [](int) { return LevelStep::next; });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(prompts, 3);
    EXPECT_EQ(indent_after_end, 1);
    EXPECT_EQ(log_after_end, "LEVEL\nEND\n");
}

//// unknown words ////

// Where the record that the level does not know comes from.
enum class Source { deck, keyboard, include_file, replay, end_of_input };

struct UnknownCase {
    const char* name;
    Source source;
    bool menu;                        // menu mode (without a window)
    const char* level;                // the level's name given to unknown_word
    const char* record;               // the record as written
    std::vector<const char*> errors;  // the error file's lines, blanks trimmed
    bool list_shown;                  // the option list reached the terminal
};

const UnknownCase kUnknown[] = {
    {"deck_names_record_and_level",
     Source::deck,
     false,
     "SOLVE",
     "POST",
     {" ** UNKNOWN RECORD AT SOLVE: POST"},
     false},
    {"include_file_is_no_keyboard",
     Source::include_file,
     false,
     "STANDARD",
     "FOO,1",
     {" ** UNKNOWN RECORD AT STANDARD: FOO"},
     false},
    {"replay_is_no_keyboard",
     Source::replay,
     false,
     "MAIN MENU",
     "FOO",
     {" ** UNKNOWN RECORD AT MAIN MENU: FOO"},
     false},
    {"keyboard_gets_the_list_only", Source::keyboard, false, "SOLVE", "POST", {}, true},
    {"end_of_input_is_no_record", Source::end_of_input, false, "SOLVE", "", {}, true},
    {"no_name_for_a_record_refused_already", Source::deck, false, "", "FOO", {}, false},
    // Menu mode already files its own error for a word from the deck.
    {"menu_mode_deck_keeps_its_error",
     Source::deck,
     true,
     "SOLVE",
     "POST",
     {" *** UNKNOWN OPTION ***"},
     false},
    {"menu_mode_keyboard_unchanged",
     Source::keyboard,
     true,
     "SOLVE",
     "POST",
     {" *** UNKNOWN OPTION ***"},
     false},
    // The first field as written: past the empty fields, a long word whole.
    {"first_field_whole",
     Source::deck,
     false,
     "STORAGE",
     " , LONGERTHANEIGHT = 3",
     {" ** UNKNOWN RECORD AT STORAGE: LONGERTHANEIGHT"},
     false},
    {"number_first",
     Source::deck,
     false,
     "POST",
     "3,SOLUTION",
     {" ** UNKNOWN RECORD AT POST: 3"},
     false},
    {"separators_only_give_the_text",
     Source::deck,
     false,
     "POST",
     " ,, ",
     {" ** UNKNOWN RECORD AT POST: ,,"},
     false},
};

void PrintTo(const UnknownCase& c, std::ostream* os) {
    *os << c.name;
}

class UnknownWord : public ReaderTest, public ::testing::WithParamInterface<UnknownCase> {
  protected:
    void TearDown() override {
        std::freopen("/dev/null", "r", stdin);
        ReaderTest::TearDown();
    }
    // Makes the case's record the current one, read from its source.
    int read_from(const UnknownCase& c) {
        const std::string line = std::string(c.record) + "\n";
        std::freopen("/dev/null", "r", stdin);
        switch (c.source) {
            case Source::deck:
                deck(line);
                break;
            case Source::end_of_input:
                deck("");
                break;
            case Source::include_file:
                std::ofstream(dir / "DECKS/SUB.INC") << line;
                deck("INCLUDE,SUB\n");
                break;
            case Source::replay:
                replay.lines = {c.record};
                replay.next = 0;
                cinout.LUIN = cinout.LUHIST;
                break;
            case Source::keyboard:
                std::ofstream(dir / "keyboard") << line;
                std::freopen((dir / "keyboard").c_str(), "r", stdin);
                cinout.LUIN = cinout.LUKBD;
                break;
        }
        return read();
    }
};

TEST_P(UnknownWord, NamedOnceWhereNoListShows) {
    const UnknownCase& c = GetParam();
    cmode.IMENU = c.menu ? 1 : 0;
    const int ierr = read_from(c);
    ASSERT_EQ(ierr, c.source == Source::end_of_input ? 1 : 0);
    ::testing::internal::CaptureStdout();
    unknown_word(ierr, 0, "*** UNKNOWN OPTION ***", c.level,
                 [] { ffldou(0, MSG_LIST, "THE OPTION LIST"); });
    const std::string terminal = ::testing::internal::GetCapturedStdout();

    std::vector<std::string> errors;
    std::string all = file("decks/t.err"), line;
    for (std::istringstream in(all); std::getline(in, line);)
        if (line.find_first_not_of(' ') != std::string::npos) errors.push_back(line);
    EXPECT_EQ(errors, std::vector<std::string>(c.errors.begin(), c.errors.end()));
    // Every error also reaches the terminal.
    for (const char* e : c.errors) EXPECT_NE(terminal.find(e), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("THE OPTION LIST") != std::string::npos, c.list_shown) << terminal;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnknownWord, ::testing::ValuesIn(kUnknown),
                         [](const auto& info) { return std::string(info.param.name); });

//// records that acted ////

// A record that acted and was not echoed is logged as it was read, at its
// level's indentation; one that changed nothing is not. The handler acts by
// the record's first word and echoes only ECHOED.
struct EffectCase {
    const char* name;
    const char* records;  // after the record that enters the level; END leaves it
    const char* log;      // the command log afterwards
};

const EffectCase kEffects[] = {
    // A boundary given its kind before the record was refused.
    {"refused_after_part_of_it_acted", "KIND,2\nEND\n", "LEVEL\n   KIND,2\nEND\n"},
    {"continued_record_logged_line_by_line", "KIND/\n2\nEND\n", "LEVEL\n   KIND/\n   2\nEND\n"},
    {"nothing_changed_nothing_logged", "NOTHING\nEND\n", "LEVEL\nEND\n"},
    {"echoed_once", "ECHOED\nEND\n", "LEVEL\n   ECHOED\nEND\n"},
    {"generator_node_moved", "MOVE\nEND\n", "LEVEL\n   MOVE\nEND\n"},
    // The nodes per element of one block are a work value.
    {"work_value_is_no_effect", "BLOCK\nEND\n", "LEVEL\nEND\n"},
    {"level_state_reported", "LOCAL\nEND\n", "LEVEL\n   LOCAL\nEND\n"},
    {"level_menu_changed", "MENU\nEND\n", "LEVEL\n   MENU\nEND\n"},
    // The record left the project: the log is another's.
    {"other_project_not_logged", "PROJECT\nEND\n", "LEVEL\nEND\n"},
    // The record is logged as it was read, not the one read after it.
    {"record_read_not_the_next", "SUB\nAFTER\nEND\n", "LEVEL\n   SUB\nEND\n"},
    // END refused by the level after it acted.
    {"end_refused_after_it_acted", "END\nEND\n", "LEVEL\n   END\nEND\n"},
    // A handler that leaves hands the record to the level's caller.
    {"left_to_the_caller", "TAKE\n", "LEVEL\n"},
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordEffects : public ReaderTest, public ::testing::WithParamInterface<EffectCase> {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        std::freopen("/dev/null", "r", stdin);
    }
};

TEST_P(RecordEffects, LoggedWhereTheyActed) {
    const EffectCase& c = GetParam();
    deck(std::string("LEVEL\n") + c.records);
    read();
    enter_level();
    ccon.NNODG = 1;
    cflnam.STEM = "t";
    CommandLevel level{.menu = 7, .help_topic = 7};
    bool end_refused = false;
    level.at_end = [&] {
        if (end_refused || std::string(c.name) != "end_refused_after_it_acted") return true;
        end_refused = true;
        cbound.IBKIND(1) = 2;
        return false;
    };
    ::testing::internal::CaptureStdout();
    level_loop(level, [&](int) {
        const std::string word = iodatc.FWORD(1).trimmed();
        if (word == "KIND") cbound.IBKIND(2) = 3;
        if (word == "ECHOED") {
            cbound.IBKIND(3) = 1;
            outcom(cinout.LUECHO);
        }
        if (word == "MOVE") cnodet.XGEN(1) = 0.5;
        if (word == "BLOCK") ccon.NPEG = 9;
        if (word == "LOCAL") record_took_effect();
        if (word == "MENU") level.menu = 9;
        if (word == "PROJECT") {
            cflnam.STEM = "u";
            cbound.IBKIND(4) = 1;
        }
        if (word == "SUB") {
            read();
            cbound.IBKIND(5) = 1;
        }
        if (word == "TAKE") {
            cbound.IBKIND(6) = 1;
            return LevelStep::leave;
        }
        return LevelStep::next;
    });
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(file("decks/t.out"), c.log);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordEffects, ::testing::ValuesIn(kEffects),
                         [](const auto& info) { return std::string(info.param.name); });

// A record that did nothing gives back the slots its "%" fields took; one
// that acted keeps them and is logged.
TEST_F(EvalTest, RecordThatDidNothingGivesBackItsSlots) {
    deck("LEVEL\nFOO,%A,%A\nKIND,%A\nEND\n");
    read();
    enter_level();
    const int nexpr = clac1c.NEXPR;
    CommandLevel level{.menu = 7, .help_topic = 7};
    level_loop(level, [](int) {
        if (chkfld("KIND", 1)) cbound.IBKIND(2) = 3;
        return LevelStep::next;
    });
    EXPECT_EQ(clac1c.NEXPR, nexpr + 1);
    EXPECT_TRUE(calc1a.CALTXT(nexpr + 1).view().starts_with("A"));
    EXPECT_TRUE(calc1a.CALTXT(nexpr + 2).blank());
    EXPECT_EQ(file("decks/t.out"), "LEVEL\n   KIND,%A\nEND\n");
}

}  // namespace
}  // namespace kavren::testing
