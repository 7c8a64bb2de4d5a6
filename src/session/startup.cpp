#include "session/startup.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "control/command_area.hpp"
#include "control/echo.hpp"
#include "control/history.hpp"
#include "control/level.hpp"
#include "control/menu.hpp"
#include "control/messages.hpp"
#include "control/reader.hpp"
#include "eval/evaluator.hpp"
#include "fem/tables.hpp"
#include "graphics/draw.hpp"
#include "graphics/menu_window.hpp"
#include "graphics/postscript.hpp"
#include "graphics/screen.hpp"
#include "meshgen/mesh_level.hpp"
#include "meshgen/tables.hpp"
#include "plot/artcoord.hpp"
#include "plot/post.hpp"
#include "plot/profile.hpp"
#include "plot/scales.hpp"
#include "records/control.hpp"
#include "records/io.hpp"
#include "records/plot.hpp"
#include "records/reset.hpp"
#include "records/window.hpp"
#include "session/cusmen.hpp"
#include "session/problem_modules.hpp"
#include "user/identify.hpp"
#include "support/convert.hpp"
#include "support/units.hpp"

namespace kavren {

namespace {

[[noreturn]] void open_failure(const std::string& file) {
    // Shown on standard error too: the error file may be the file that failed,
    // or one that the user never looks at when the run ends at once.
    const std::string line = " ** UNABLE TO OPEN FILE " + file;
    write_error_file(line);
    if (units::is_open(cinout.LUERR)) {
        units::flush_stdout();
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    sstop(0, "OPFIL");
}

//// configuration ////

[[noreturn]] void config_error(std::string_view message) {
    ffldou(0, MSG_LIST, "** FATAL ERROR:       ERROR IN CONFIG FILE **");
    if (!message.empty()) ffldou(0, MSG_ERROR, message);
    ffldou(0, MSG_LIST, "** CHECK FILE AND RESTART PROGRAM          **");
    sstop(0, "MAIN");
}

// "** "WORD" MISSING" padded with blanks to column 44 and closed by an asterisk.
std::string missing_line(std::string_view word, bool long_form) {
    std::string s = "** \"" + std::string(word) + "\" MISSING";
    if (!long_form) return s + " **";
    s.resize(44, ' ');
    return s + "*";
}

// findop over a configuration record: the number of times word is given.
// A word given more than 10 times leaves no value field, and the record is
// refused like any other fault of the file.
int config_option(std::string_view word, int& ipos) {
    int nocc = 0;
    findop(word, nocc, ipos);
    if (nocc > MAX_OCCUR)
        config_error("** \"" + std::string(word) + "\" GIVEN MORE THAN 10 TIMES **");
    return nocc;
}

// One customised problem: its name line and its EQUATION record, both read
// from the input of its CUSTOM record, config.sys or a file it includes.
void read_custom_problem(int i, int& luconf) {
    std::string line;
    // A name line is fixed columns: a control character in it is refused as
    // a command line's is, and the configuration is then faulty.
    if (units::read_line(luconf, line, 48) != units::Status::ok ||
        refuse_control_line(luconf, line)) {
        ffldou(0, MSG_LIST, "** FATAL ERROR:       ERROR IN CONFIG FILE **");
        ffldou(0, MSG_ERROR, "** WRONG FORMAT FOR CUSTOMIZED PROBLEM NAMES ");
        ffldou(0, MSG_LIST, "** FORMAT:   A8,A40");
        sstop(0, "MAIN");
    }
    line.resize(48, ' ');
    custo.CUSNAM(i) = Word8(line.substr(0, 8));
    custo.CUSDES(i) = Chars<40>(line.substr(8, 40));

    int ierr = 0;
    ffldin(luconf, cinout.LUOUT, 0, ierr);
    int ipos = 0;
    if (config_option("EQUATION", ipos) == 0) config_error(missing_line("EQUATION", true));
    if (iodati.ITYPE(ipos) != FT_NUMBER)
        config_error("** NUMBER OF EQUATIONS UNREADABLE           *");
    int neq = ifix(iodata.FVALUE(ipos));
    if (neq < 1 || neq > MAX_EQNS) config_error("** NUMBER OF EQUATIONS NOT IN 1..4          *");
    custo.CUSNEQ(i) = neq;

    if (config_option("SYMMETRIC", ipos) == 0) config_error(missing_line("SYMMETRIC", false));
    if (iodati.ITYPE(ipos) != FT_NUMBER) config_error("** SYMMETRY FLAG UNDEFINED **");
    custo.CUSSYM(i) = ifix(iodata.FVALUE(ipos));

    if (config_option("COUPLE", ipos) == 0) config_error(missing_line("COUPLE", false));
    for (int j = 1; j <= neq; ++j) {
        for (int k = 1; k <= neq; ++k) {
            int f = ipos + (j - 1) * neq + k - 1;
            if (f > NFIELD_SLOTS || iodati.ITYPE(f) != FT_NUMBER)
                config_error("** COEFFICIENT IN COUPLING ARRAY UNREADABLE **");
            custo.COUPLE(i, j, k) = ifix(iodata.FVALUE(f));
        }
    }
}

}  // namespace

void unitno() {
    cinout = Cinout();
}

void mode() {
    if (!units::open_text(cinout.LUCONF, "config.sys", units::Open::existing)) {
        if (!report_not_regular("NO CONFIGURATION"))
            write_error_file(" ** UNABLE TO OPEN FILE config.sys");
        sstop(0, "MODE");
    }
    bool have_mode = false, have_display = false, have_custom = false;
    int luconf = cinout.LUCONF;
    for (;;) {
        int ierr = 0;
        ffldin(luconf, cinout.LUOUT, 0, ierr);
        int ipos = 0;
        if (ierr == 0 && chkfld("MODE", 1)) {
            if (config_option("MENU", ipos) > 0) {
                cmode.IMENU = 1;
            } else {
                if (config_option("COMMAND", ipos) == 0)
                    config_error("** ON OR OFF MISSING AFTER INTERACT OPTION **");
                cmode.IMENU = 0;
            }
            have_mode = true;
        } else if (ierr == 0 && chkfld("DISPLAY", 1)) {
            display.IDISP = 0;
            const int ncolor = config_option("COLOR", ipos);
            if (ncolor > 0) machine.ICOLOR = 1;
            const int nmono = config_option("MONO", ipos);
            if (nmono > 0) machine.ICOLOR = 0;
            if (config_option("NODE", ipos) > 0 && iodati.ITYPE(ipos) == FT_WORD) {
                // The node keeps 8 characters: a longer name would open
                // another node's display.
                if (long_name(ipos)) config_error(long_name_message(ipos));
                std::string node = iodatc.FWORD(ipos).str();
                lower(node);
                display.DISPNM = Chars<12>(node);
                display.IDISP = 1;
            }
            if (ncolor == 0 && nmono == 0)
                config_error("** COLOR OR MONO MISSING AFTER NODE OPTION **");
            have_display = true;
        } else {
            custo.NSTD = 2;
            if (ierr == 0 && chkfld("CUSTOM", 1)) {
                if (iodati.ITYPE(2) != FT_NUMBER)
                    config_error("** NUMBER OF CUSTOMIZED PROBLEMS UNREADABLE *");
                int n = ifix(iodata.FVALUE(2));
                if (n < 0 || n > MAX_CUSTOM)
                    config_error("** NUMBER OF CUSTOMIZED PROBLEMS NOT IN 0..10 *");
                custo.NCUST = n;
                for (int i = 1; i <= n; ++i) read_custom_problem(i, luconf);
                have_custom = true;
                continue;
            }
            break;
        }
    }
    if (have_mode && have_display && have_custom) {
        units::close(cinout.LUCONF);
        return;
    }
    if (!have_mode) ffldou(0, MSG_ERROR, "** INTERACT OPTION MISSING     **");
    if (!have_display) ffldou(0, MSG_ERROR, "** NODE OPTION MISSING         **");
    if (!have_custom) ffldou(0, MSG_ERROR, "** CUSTOM OPTION MISSING       **");
    config_error("");
}

void run_start_values() {
    cflags = Cflags();
    cestdefs.ESTDEF(2) = 0.0;
    cestdefs.ESTDEF(3) = 1.0;
    cestdefs.ESTDEF(4) = 0.0;
}

void inithp() {
    run_start_values();
    // With no window the plots are drawn at the height their files take.
    wsize.WSIZE = PAGE_WSIZE;
    unitno();
    cnst();
    cnsti();
    cnsti1d();
    install_command_window();
    // The evaluator is ready before config.sys is read: its calculator lines
    // and "%" fields are compiled and kept like those of any other file.
    initeval();
    mode();
    blkmen();
    cusmen();
    install_plot_seams();
    if (cmode.IMENU == 1) {
        // Menu mode: the window opens now, at the scale of the unit square.
        cxmin.XMIN = 0.0;
        cxmin.XMAX = 1.0;
        cxmin.YMIN = 0.0;
        cxmin.YMAX = 1.0;
        iwindo.NROWS = 1;
        iwindo.MENUNO = 0;
        claser.ISCRN = 1;
        opwind();
        enable();
        setscale();
        drwind();
    }
}

void install_plot_seams() {
    // The plots sit below the user stamp and the generator's set tables.
    plot_stamp = identify;
    art_select_set = [](int ipos) {
        int mode = LOOKUP_SELECT;
        fset(ipos, mode);
    };
    // A repaint shows the title and legend of the last plot again.
    plot_repaint.titles = [] {
        ctitle.CTITLE = credraw.TITLE0;
        mdrtit();
        clegend.NLEG = credraw.NLEG0;
        legend();
    };
    post_mesh_level = mesh;
    profile_select = [](int ipos) {
        int mode = LOOKUP_SELECT;
        fprof(ipos, mode);
        return mode;
    };
}

namespace {

std::string log_of(const std::string& stem) {
    return "decks/" + stem + ".out";
}

bool project_is_open(const std::string& stem) {
    return cflnam.IOPEN == 1 && cflnam.FLNAM(5) == log_of(stem);
}

// True when the project of stem was opened before in this run and left for
// another: it is kept as it was left.
bool kept(const std::string& stem) {
    return cflnam.KEPT.count(stem) != 0;
}

// True when the records come from the deck now, or from an include file that
// the deck named: the deck is then being read, and goes on after them.
bool deck_is_read() {
    if (!units::is_open(LUDECK)) return false;
    if (cinout.LUIN == LUDECK) return true;
    const std::vector<InputFile>& chain = creadst.CHAIN;
    return !chain.empty() && chain.front().back == LUDECK && reading_file_of_chain(cinout.LUIN);
}

// True when path names the deck being read, under whatever name (a link).
bool deck_being_read(const std::string& path) {
    if (!deck_is_read()) return false;
    std::error_code ec;
    return std::filesystem::equivalent(path, units::path_of(LUDECK), ec);
}

// Opens the project's log, history, error file and data/front. A project
// opened for the first time in the run writes its log and error file from
// their beginning, replacing what an earlier run left. One taken up again
// only adds to them, whatever happens after; the history and data/front,
// which every project shares, are open already.
void open_project_files(const std::string& stem, bool again) {
    cflnam.FLNAM(1) = "decks/" + stem + ".com";
    cflnam.FLNAM(5) = log_of(stem);
    cflnam.FLNAM(2) = "decks/" + stem + ".err";
    cflnam.FLNAM(4) = "data/" + stem + ".sav";
    const units::Open how = again ? units::Open::append : units::Open::create;
    const std::string& log = cflnam.FLNAM(5);
    if (!units::open_text(cinout.LUECHO, log, how)) open_failure(log);
    if (!again && !units::open_direct(cinout.LUHIST, "for50", HISTORY_RECLEN))
        open_failure("for50");
    const std::string& err = cflnam.FLNAM(2);
    if (!units::open_text(cinout.LUERR, err, how)) open_failure(err);
    if (!again && !units::open_direct(LUFRONT, "data/front", 8)) open_failure("data/front");
    // The project's files: the log, the history and the error file are the
    // record of the run, and data/front the solver's. A failure to write one
    // is reported and fails the run at its end.
    units::report_failures(cinout.LUECHO);
    units::report_failures(cinout.LUHIST);
    units::report_failures(cinout.LUERR);
    units::report_failures(LUFRONT);
    cflnam.IOPEN = 1;
    cflnam.STEM = stem;
}

// The open project as it is left for another, in the node that keeps it for
// the rest of the run once the switch is made: its run state, its name and
// its history lines. False, with nothing made and nothing changed, when no
// memory can be had for it: the switch is then refused, and the project stays
// open as it is. The copy is the memory a switch asks for, beside a few
// names; its failure is taken here, at its boundary, and nowhere else.
using KeptNode = std::map<std::string, KeptProject>::node_type;
bool copy_open_project(KeptNode& node) {
    try {
        std::map<std::string, KeptProject> one;
        one.emplace(cflnam.STEM, KeptProject{copy_run_state(), cpname.PRJNAM, history_lines()});
        node = one.extract(one.begin());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The refusal of a switch for which the open project cannot be kept.
void no_memory_to_keep(const std::string& stem, std::string_view not_done) {
    error_asked_again("** NO MEMORY TO KEEP PROJECT " + cflnam.STEM + ": PROJECT " + stem + " " +
                      std::string(not_done) + " **");
}

// True when the log and the error file of a project kept in memory are still
// the files it left, to be added to. A file removed, or put in the place of
// one as a directory, would leave a log that no longer replays the project,
// or end the run at its open: the retake is refused, naming the file.
bool kept_files_sound(const std::string& stem) {
    for (const std::string& file : {log_of(stem), "decks/" + stem + ".err"}) {
        std::string fault;
        const units::Kind kind = units::kind_of(file);
        if (kind == units::Kind::missing) {
            fault = "IS GONE";
        } else if (kind == units::Kind::other) {
            fault = "IS NOT A REGULAR FILE";
        } else {
            // Opened to append and closed again: nothing is written.
            if (!units::open_text(cinout.LUSCR1, file, units::Open::append))
                fault = "CANNOT BE OPENED (" + units::open_failure_reason() + ")";
            units::close(cinout.LUSCR1);
        }
        if (!fault.empty()) {
            error_asked_again("** " + file + " " + fault + ": PROJECT " + stem + " NOT TAKEN UP **");
            return false;
        }
    }
    return true;
}

// A project left before in this run comes back as it was left: its run state,
// its name and its history are put back (H lists and replays its own lines),
// its log and error file go on after what they hold, and input goes on at the
// keyboard: its deck was read when it was opened. Nothing is replayed, and no
// other file is read or written. The open project, if any, is kept in leaving.
void take_up(const std::string& stem, KeptNode leaving) {
    if (deck_is_read()) units::close(LUDECK);
    auto taken = cflnam.KEPT.extract(stem);
    if (leaving) cflnam.KEPT.insert(std::move(leaving));
    const KeptProject& project = taken.mapped();
    put_back_run_state(project.state);
    cpname.PRJNAM = project.name;
    open_project_files(stem, true);
    put_history(project.history);
    cinout.LUIN = cinout.LUKBD;
    // As after a project's deck: the keyboard is asked, with the options.
    if (cmode.IMENU == 0) main_menu_options();
}

// Takes up the project of stem, kept in memory, unless its files are no
// longer its own or the open project cannot be kept: the switch is then
// refused with a message, and nothing changes.
void take_up_kept(const std::string& stem) {
    if (!kept_files_sound(stem)) return;
    KeptNode leaving;
    if (cflnam.IOPEN == 1 && !copy_open_project(leaving)) {
        no_memory_to_keep(stem, "NOT TAKEN UP");
        return;
    }
    take_up(stem, std::move(leaving));
}

// Opens the deck of a project opened for the first time in the run and makes
// it the input. Returns the stem the project's files take: "deck" when the
// deck cannot be opened.
std::string open_deck(std::string stem) {
    const std::string deck = "decks/" + stem + ".com";
    // The deck is only read: a read-only deck is used as it is.
    if (units::open_text(LUDECK, deck, units::Open::read_create)) {
        cinout.LUIN = LUDECK;
    } else if (report_not_regular("NO DECK READ")) {
        // As a deck that cannot be read: the commands come from the
        // keyboard, and the project keeps its name.
        cinout.LUIN = cinout.LUKBD;
    } else {
        cinout.LUIN = cinout.LUKBD;
        ffldou(0, MSG_ERROR, "** UNKNOWN DECK NAME **");
        ffldou(0, MSG_LIST, "** DEFAULT NAME TAKEN    DECK.COM");
        stem = "deck";
    }
    return stem;
}

// The first field as a project name: a word that begins with a letter (a
// number, E1 or 12, names no file; quoted, "E1" is a word).
bool project_name_sound() {
    if (iodati.ITYPE(1) != FT_WORD) return false;
    const std::string name = field_text(1);
    return !name.empty() && name[0] >= 'A' && name[0] <= 'Z';
}

}  // namespace

void opfil() {
    // The project's files take its whole name, however long.
    std::string name = field_text(1);
    lower(name);
    std::string stem = name;
    if (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".com") == 0)
        stem.resize(stem.size() - 4);

    // The project that is open stays as it is: its deck is not read again,
    // which from the deck itself would read it for ever.
    if (project_is_open(stem)) {
        // A refused name needs no " RETYPE COMMAND": the next record is read.
        error_asked_again("** PROJECT " + stem + " IS OPEN: ITS DECK IS NOT READ AGAIN **");
        return;
    }
    if (kept(stem)) {
        take_up_kept(stem);
        return;
    }
    const std::string deck = "decks/" + stem + ".com";
    if (deck_being_read(deck)) {
        error_asked_again("** DECK " + deck + " IS BEING READ: PROJECT " + stem + " NOT OPENED **");
        return;
    }
    const bool switching = cflnam.IOPEN == 1;
    // The open project is kept first, before anything changes, so that a
    // switch refused for memory leaves it as it is, its deck read on.
    KeptNode leaving;
    if (switching && !copy_open_project(leaving)) {
        no_memory_to_keep(stem, "NOT OPENED");
        return;
    }
    const std::string asked = stem;
    stem = open_deck(stem);
    if (stem != asked && (project_is_open(stem) || kept(stem))) {
        // The default project "deck", open or opened before.
        if (!project_is_open(stem) && kept_files_sound(stem)) take_up(stem, std::move(leaving));
        return;
    }
    if (leaving) cflnam.KEPT.insert(std::move(leaving));
    cpname.PRJNAM = Word8(name);
    open_project_files(stem, false);
    // Another project starts from the state that the run started with: the
    // main menu starts the run again, and then reads the deck.
    if (switching) {
        replay.lines.clear();
        replay.next = 0;
        cbinrec.IREPLY = 1;
    }
}

void datab() {
    for (;;) {
        ffldou(0, MSG_LIST, " ENTER:     PROJECT_NAME");
        int ierr = 0;
        ffldin(cinout.LUIN, cinout.LUOUT, 0, ierr);
        if (chkfld("END", 1)) {
            if (cflnam.IOPEN == 1) return;
            ffldou(0, MSG_ERROR, "** NO PROJECT HAS BEEN DEFINED ***");
            ffldou(0, MSG_LIST, " FORMAT     PROJECT=PROJECT_NAME");
            continue;
        }
        if (chkfld("?", 1)) {
            help(0);
            continue;
        }
        // The end of the input asks again, at the keyboard: the keyboard's
        // own end ends the run at that read.
        if (ierr == 1) continue;
        if (!project_name_sound()) {
            // The prompt asks again at once.
            error_asked_again("** A PROJECT NAME MUST BEGIN WITH A LETTER: " +
                              record_first_field() + " **");
            continue;
        }
        opfil();
        // The title line shows the new name now, not at the next repaint.
        if (cmode.IMENU == 1 && window_drawing()) {
            mdrproj();
            command_window.flush();
        }
        return;
    }
}

void main_menu_options() {
    ffldou(0, MSG_LIST, "CURRENT OPTIONS ARE:");
    ffldou(0, MSG_LIST, " ");
    ffldou(0, MSG_LIST, " DATABASE    MANAGING FILES IN DATABASE");
    ffldou(0, MSG_LIST, " STANDARD    EXECUTE STANDARD PROBLEM MODULE");
    ffldou(0, MSG_LIST, " CUSTOM      EXECUTE CUSTOMIZED PROBLEM MODULE");
    ffldou(0, MSG_LIST, " END         END OF VIRK");
}

[[noreturn]] void kavren_main() {
    // A standard stream closed by the caller would otherwise be taken by the
    // first file opened, and terminal lines would be written into it.
    units::open_standard_streams();
    // A write past a file-size limit (a shell's ulimit -f) then fails like a
    // write to a full disk and is reported with the files not written,
    // instead of killing the run and losing what its logs still held.
    std::signal(SIGXFSZ, SIG_IGN);
    // The listing holds results written nowhere else (ERREST's errors): a
    // failure to write it fails the run like one of the project's files.
    units::report_failures(units::STDOUT_UNIT);
    inithp();
    datab();
    cbinrec.LSTREC = 0;
    // The store of expressions as the session's commands find it (after
    // config.sys): a history replay starts it again from here.
    const StoreMark session_start = mark_store();
    constexpr int MAIN_MENU = 18;
    for (;;) {
        // Loop head: a history replay, and a project new to the run, start
        // the run again here, from the state it started with. A project
        // taken up again never comes here: it goes on as it was left.
        if (cbinrec.IREPLY == 1) {
            restart_run_state();
            run_start_values();
            restart_store(session_start);
        }
        iodati.INDENT = 1;
        cbinrec.NXTREC = 1;
        cbinrec.IREPLY = 0;
        if (cmode.IMENU == 0 && cinout.LUIN == cinout.LUKBD) main_menu_options();
        // END ends the run; a replay comes back to the loop head.
        const CommandLevel level{.menu = MAIN_MENU, .help_topic = 0, .indent = 0, .at_end = [] {
                                     // Logged, so that a replay of the log ends here too.
                                     echo();
                                     ffldou(0, MSG_LIST, " VIRK END OF SESSION");
                                     if (cmode.IMENU == 1) closew();
                                     plain_stop(0, "MAIN");
                                     return true;
                                 }};
        level_loop(level, [](int ierr) {
            if (chkfld("DATABASE", 1))
                datab();
            else if (chkfld("STANDARD", 1))
                standard();
            else if (chkfld("CUSTOM", 1))
                custom();
            else
                unknown_word(ierr, 0, "*** UNKNOWN OPTION ***", "MAIN MENU", main_menu_options);
            return LevelStep::next;
        });
    }
}

}  // namespace kavren
