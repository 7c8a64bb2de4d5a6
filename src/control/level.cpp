// Command levels: what every level that reads records shares.
#include "control/level.hpp"

#include "control/echo.hpp"
#include "control/effect.hpp"
#include "control/history.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "support/format.hpp"

namespace kavren {

namespace {

// H at a level: the listing, or a replay where the level allows one.
void answer_history(LevelHistory mode) {
    if (mode == LevelHistory::list_only && iodati.NFIELD >= 2 && iodati.ITYPE(2) == FT_NUMBER) {
        ffldou(0, MSG_ERROR, "*** NO REPLAY OF THE HISTORY INSIDE EXECUTE ***");
        return;
    }
    history();
}

bool replaying() {
    return cbinrec.IREPLY == 1;
}

}  // namespace

void enter_level(int indent) {
    outcom(cinout.LUECHO);
    iodati.INDENT += indent;
}

LevelExit level_loop(const CommandLevel& level, const LevelHandler& handle) {
    // Every record that acts is logged where it took effect: one that its
    // level refused after part of it acted, or that changed the level's own
    // state, is logged all the same, so that a replay of the log refuses it
    // again to the same effect.
    RecordEffect effect;
    for (;;) {
        if (level.prompt) level.prompt();
        int ierr = 0;
        ffldin(cinout.LUIN, cinout.LUOUT, level.menu, ierr);
        if (replaying()) return LevelExit::replay;
        if (chkfld("?", 1)) {
            if (level.help_topic != NO_LEVEL_HELP) help(level.help_topic);
            continue;
        }
        if (chkfld("H", 1)) {
            answer_history(level.history);
            if (replaying()) return LevelExit::replay;
            continue;
        }
        effect.note();
        const int menu = level.menu;
        if (level.has_end && chkfld("END", 1)) {
            if (level.at_end && !level.at_end()) {
                if (!replaying()) effect.log_if_taken();
                continue;
            }
            iodati.INDENT -= level.indent;
            outcom(cinout.LUECHO);
            if (level.after_end) level.after_end();
            return LevelExit::end;
        }
        const LevelStep step = handle(ierr);
        // A sub-level may have started a replay: every level returns at once.
        if (replaying()) return LevelExit::replay;
        // A handler that leaves has echoed its record, or hands it to the
        // level's caller, which takes it (a label record).
        if (step == LevelStep::leave) return LevelExit::left;
        effect.log_if_taken(level.menu != menu);
    }
}

void record_took_effect() {
    cechold.TAKEN = 1;
}

void unknown_word(int ierr, int help_topic, std::string_view menu_error, std::string_view level,
                  const std::function<void()>& option_list) {
    if (cmode.IMENU == 1) {
        if (ierr == 0) ffldou(help_topic, MSG_ERROR, menu_error);
        return;
    }
    if (!level.empty()) unknown_record(level);
    option_list();
}

void unknown_record(std::string_view level) {
    if (cinout.LUIN == cinout.LUKBD || iodati.NFIELD == 0) return;
    std::string line("** UNKNOWN RECORD AT ");
    line.append(level).append(": ").append(record_first_field());
    ffldou(0, MSG_ERROR, line);
}

std::string record_first_field() {
    std::string field;
    for (int l = 1; l <= iodati.NLINE; ++l) {
        for (const char c : iodati.LINE(l).view()) {
            if (c == '#') break;
            if (c == ',' || c == '=' || c == '/') {
                if (!field.empty()) return field;
                continue;
            }
            if (c != ' ') field += c;
        }
    }
    if (!field.empty() || iodati.NLINE < 1) return field;
    // Only separators: the record as written.
    const std::string_view text = iodati.LINE(1).view();
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return field;
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

void stub_level(std::string_view name) {
    write_terminal(
        fmt::list({name, "IS NOT AVAILABLE YET: ITS RECORDS ARE DROPPED UP TO ITS END"}));
    enter_level();
    const CommandLevel level{.menu = 0, .help_topic = 0};
    level_loop(level, [](int) {
        // Dropped records are still logged, so that the log replays the run.
        if (iodati.NFIELD > 0) outcom(cinout.LUECHO);
        return LevelStep::next;
    });
}

}  // namespace kavren
