// Start-up, configuration, project files and the main menu.
#pragma once

namespace kavren {

// The whole program: start-up, project, main menu. Does not return.
[[noreturn]] void kavren_main();
// The start-up sequence.
void inithp();
// The values that start-up gives the state flags and the estimator's
// defaults, which a run that starts again within the session takes again.
void run_start_values();
void unitno();
// Installs the user stamp and the set look-up that the plots call.
void install_plot_seams();
// Reads config.sys.
void mode();
// Asks for a project name and opens the project.
void datab();
// Opens the project named by the last record: its files, and its deck as the
// input, when it is new to the run; taken up again as it was left, at the
// keyboard, when it was opened before in the run; refused when it is open, or
// its deck is being read. The project left is kept for the rest of the run.
void opfil();
// The main menu's option list (command mode).
void main_menu_options();

}  // namespace kavren
