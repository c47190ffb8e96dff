// The contents of the Main Menu and of the Miscellaneous Features Menu: their
// items in order, each with its feature, its availability test, its icon and
// whether the pointer goes back after it.  Built once at start-up; the items
// are tested for availability each time a menu opens.
#pragma once
#include "core/controls.h"

extern MenuItemList main_menu_list;
extern MenuItemList misc_menu_list;

// Fills both lists (again from the start when called a second time).
void build_feature_menus();
