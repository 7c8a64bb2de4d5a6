// The menu table built at start-up and the menu column of menu mode.
#pragma once

#include <string_view>

namespace kavren {

// Appends MLIST(1..n) to the menu table as the next menu.
void decrip(int n);
// Defines the pre-defined menus 1 to 64 and checks the table's limits.
void blkmen();
// Reports a menu table beyond its limits (three messages; the run goes on).
void check_menu_limits();
// Records the title of menu in the menu path and draws the column.
void drmenu(int menu);
// Number of entries of a menu, its title included.
int menu_entries(int menu);
// Keeps the list of marked menu names (cmenu2): "CREATE" empties it; another
// name is added when it is not in the list, and its ninth character becomes
// '#' for iflag 1 and blank otherwise. Names are compared on eight characters.
// 1 when the list is full and the name could not be added; 0 otherwise.
int upmenu(std::string_view name, int iflag);

}  // namespace kavren
