// The Main Menu and the Miscellaneous Features Menu: items, availability
// tests and icons.
#include "core/feature_menus.h"

#include "core/features.h"
#include "core/panel.h"
#include "display/view.h"
#include "edit/connectors.h"
#include "edit/custom_figures.h"
#include "edit/align.h"
#include "edit/delete_paste.h"
#include "edit/hypertext.h"
#include "model/objects.h"
#include "ui/menus.h"

// Describes two icon menus as constant tables and turns them into lists of menu items for the menu
// code in controls. Each table row joins a feature code to two plain function pointers, one
// testing availability and one drawing the icon. Both kinds take no context, so the tests read the
// shared diagram, settings, zoom and panel state directly, and the icons have their type or text
// built in as a template argument. Both lists are empty until build_feature_menus has run, and
// afterwards they point into static arrays here.
MenuItemList main_menu_list = {};
MenuItemList misc_menu_list = {};

namespace {

// ---------------------------------------------------------------- selection counts

int figures_selected() { return list_count(diagram.selected_figures); }
int connectors_selected() { return list_count(diagram.selected_connectors); }
bool nothing_selected() { return figures_selected() == 0 && connectors_selected() == 0; }

// The one selected connector, or null when the count is not one.
Connector* single_connector() {
    // The count test must come first: the next line dereferences the first node of the list, which
    // exists only when something is selected.
    if (connectors_selected() != 1) return nullptr;
    return static_cast<Connector*>(list_next_node(diagram.selected_connectors, nullptr)->data);
}

// ---------------------------------------------------------------- availability

int always() { return 1; }
int panel_hidden() { return !panel_shown; }
int panel_visible() { return panel_shown != 0; }

// A type item while the panel is hidden: its type is one of the first four
// recent types (the panel's slots take the place of these items).
template <int CODE>
int recent_type_available() {
    // With the panel shown the answer is 0 whatever the recent types are, so the list is not
    // searched.
    if (panel_shown) return 0;
    // settings.recent_types holds figure types, not feature codes, so CODE is translated before
    // comparing.
    int type = feature_figure_type(CODE);
    // Only entries 0 to 3 count; a type further down the recent list does not bring its item into
    // the menu.
    for (int i = 0; i < 4; ++i)
        if (settings.recent_types[i] == type) return 1;
    return 0;
}

int anything_selected() { return !nothing_selected(); }
// Needs an empty selection, so this item and DELETE, which needs a selection, are never offered
// together.
int paste_possible() { return nothing_selected() && buffer_full; }
int one_or_more_figures() { return figures_selected() >= 1; }
int two_or_more_figures() { return figures_selected() >= 2; }
// The zoom is compared exactly: any value other than 1.0 withholds the item, even with one figure
// selected.
int one_figure_unzoomed() { return figures_selected() == 1 && zoom == 1.0f; }

// Exactly one connector must be selected, and it must have no label yet. Selected figures do not
// matter. With two connectors single_connector gives null and the result is 0.
int label_possible() {
    Connector* c = single_connector();
    return c && !c->label && zoom == 1.0f;
}

// The counterpart of label_possible, but without the zoom test: at zoom 2.0 a labelled connector
// still offers DELLBL, while an unlabelled one offers neither item.
int label_present() {
    Connector* c = single_connector();
    return c && c->label;
}

int one_or_more_connectors() { return connectors_selected() >= 1; }
int two_or_more_connectors() { return connectors_selected() >= 2; }
// False only when the panel is shown and something is selected; hiding the panel or clearing the
// selection brings FILE and EXIT back.
int panel_hidden_or_nothing_selected() { return !panel_shown || nothing_selected(); }
int hypertext_possible() { return has_single_target(); }

// ---------------------------------------------------------------- icons

template <int TYPE>
void type_icon(int row, int col) {
    draw_type_icon(TYPE, row, col);
}

template <int KIND>
void connector_icon(int row, int col) {
    draw_connector_icon(KIND, row, col);
}

// Labels; "\x1a" is the screen font's small arrow of an item that opens
// another menu.
constexpr char LIB[] = "LIB";
constexpr char VIEW[] = "VIEW";
constexpr char PREFS[] = "PREFS";
constexpr char DELETE[] = "DELETE";
constexpr char COPY[] = "COPY";
constexpr char ALIGN[] = "ALIGN";
constexpr char SIZE[] = "SIZE";
constexpr char LABEL_TEXT[] = "LABEL";
constexpr char DELLBL[] = "DELLBL";
constexpr char FPROPS[] = "FPROPS";
constexpr char CPROPS[] = "CPROPS";
constexpr char XPLODE[] = "XPLODE";
constexpr char EXEC[] = "EXEC";
constexpr char STRGHT[] = "STRGHT";
constexpr char JOIN[] = "JOIN";
// A hex escape takes in every hex digit that follows it, so the arrow stands last; a letter from A
// to F or a digit right after it would change the character.
constexpr char FILE_MENU[] = "FILE\x1a";
constexpr char EXIT[] = "EXIT";
constexpr char MISC[] = "MISC\x1a";
constexpr char CHOOSE[] = "CHOOSE";
constexpr char HOME[] = "HOME";
constexpr char REPAGE[] = "REPAGE";
constexpr char SETKEY[] = "SETKEY";
constexpr char TEXT[] = "TEXT";
constexpr char HYPER[] = "HYPER";
constexpr char FIT[] = "FIT";
constexpr char PARENT[] = "PARENT";
constexpr char CUSTOM[] = "CUSTOM";
constexpr char DECUST[] = "DECUST";

// The text is a template argument because draw_icon receives only a position. Such an argument
// must be a named array with static storage, not a string literal, hence the constants above. A
// text that varies at run time needs its own function, as paste_icon has.
template <const char* TEXT_LABEL>
void label_icon(int row, int col) {
    draw_menu_label(TEXT_LABEL, row, col);
}

// The buffer item says what it would bring back: copies or deleted objects.
void paste_icon(int row, int col) { draw_menu_label(paste_mode != 0 ? "PASTE" : "UNDEL", row, col); }

// Rows are initialised by position, so the order of these fields must match the columns of both
// tables.
struct ItemSpec {
    int feature;
    int (*available)();
    void (*icon)(int row, int col);
    bool restore_pointer;
};

// The order of rows is the order of items in the list. A feature code may appear in more than one
// row, so a code alone does not identify an item.
const ItemSpec MAIN_MENU[] = {
    {16, panel_hidden, type_icon<BOX>, false},
    {24, panel_hidden, type_icon<ROUNDED_BOX>, false},
    {26, panel_hidden, type_icon<CIRCLE>, false},
    {15, panel_hidden, type_icon<INVISIBLE>, false},
    {17, recent_type_available<17>, type_icon<SOLID_BOX>, false},
    {18, recent_type_available<18>, type_icon<DOUBLE_LINED_BOX>, false},
    {20, recent_type_available<20>, type_icon<ELLIPSE>, false},
    {19, recent_type_available<19>, type_icon<SOLID_DOUBLE_LINED_BOX>, false},
    {22, recent_type_available<22>, type_icon<SHADOWED_BOX>, false},
    {21, recent_type_available<21>, type_icon<DOCUMENT>, false},
    {25, recent_type_available<25>, type_icon<PARALLELOGRAM>, false},
    {23, recent_type_available<23>, type_icon<DIAMOND>, false},
    {27, recent_type_available<27>, type_icon<BOX_DOUBLE_SIDES>, false},
    {28, recent_type_available<28>, type_icon<BARRED_ROUNDED_BOX>, false},
    {29, recent_type_available<29>, type_icon<TWO_LINES>, false},
    {30, recent_type_available<30>, type_icon<PUNCHED_CARD>, false},
    {31, recent_type_available<31>, type_icon<HEXAGON>, false},
    {32, recent_type_available<32>, type_icon<QUADRILATERAL>, false},
    {33, recent_type_available<33>, type_icon<SLANT_TOPPED_BOX>, false},
    {34, recent_type_available<34>, type_icon<HOME_PLATE>, false},
    {35, recent_type_available<35>, type_icon<21>, false},
    {36, recent_type_available<36>, type_icon<22>, false},
    {37, recent_type_available<37>, type_icon<23>, false},
    {38, recent_type_available<38>, type_icon<24>, false},
    {39, recent_type_available<39>, type_icon<25>, false},
    {40, recent_type_available<40>, type_icon<26>, false},
    {41, recent_type_available<41>, type_icon<27>, false},
    {42, recent_type_available<42>, type_icon<28>, false},
    {44, panel_hidden, connector_icon<1>, true},
    {45, panel_hidden, connector_icon<2>, true},
    {43, panel_hidden, connector_icon<0>, true},
    {46, panel_hidden, connector_icon<3>, true},
    {48, panel_hidden, label_icon<LIB>, true},
    {65, always, label_icon<VIEW>, true},
    {103, always, label_icon<PREFS>, true},
    {14, anything_selected, label_icon<DELETE>, false},
    {60, paste_possible, paste_icon, true},
    {61, one_or_more_figures, label_icon<COPY>, true},
    {62, align_available, label_icon<ALIGN>, true},
    {52, two_or_more_figures, label_icon<SIZE>, false},
    {63, label_possible, label_icon<LABEL_TEXT>, false},
    {64, label_present, label_icon<DELLBL>, false},
    {66, always, label_icon<FPROPS>, true},
    {67, always, label_icon<CPROPS>, true},
    {55, explode_available, label_icon<XPLODE>, true},
    {54, exec_available, label_icon<EXEC>, true},
    {59, one_or_more_connectors, label_icon<STRGHT>, true},
    {65, panel_visible, label_icon<VIEW>, false},
    {105, two_or_more_connectors, label_icon<JOIN>, false},
    {47, panel_hidden_or_nothing_selected, label_icon<FILE_MENU>, true},
    {68, panel_hidden_or_nothing_selected, label_icon<EXIT>, true},
    {49, always, label_icon<MISC>, true},
};

const ItemSpec MISC_MENU[] = {
    {100, always, label_icon<CHOOSE>, true},
    {102, always, label_icon<HOME>, false},
    {50, always, label_icon<REPAGE>, false},
    {101, always, label_icon<SETKEY>, true},
    {58, one_figure_unzoomed, label_icon<TEXT>, false},
    {57, hypertext_possible, label_icon<HYPER>, true},
    {53, one_or_more_figures, label_icon<FIT>, false},
    {56, parent_available, label_icon<PARENT>, false},
    {108, make_custom_available, label_icon<CUSTOM>, false},
    {109, decompose_available, label_icon<DECUST>, false},
};

constexpr int MAIN_COUNT = sizeof MAIN_MENU / sizeof MAIN_MENU[0];
constexpr int MISC_COUNT = sizeof MISC_MENU / sizeof MISC_MENU[0];
// fill ignores the result of menu_list_add, which refuses items once the list is full. This check
// keeps an oversized table from silently losing its last rows; the main table has 52 rows, leaving
// room for 8 more.
static_assert(MAIN_COUNT <= MENU_LIST_MAX && MISC_COUNT <= MENU_LIST_MAX, "a menu holds at most 60 items");

// The items live as long as the program.
MenuItem main_items[MAIN_COUNT];
MenuItem misc_items[MISC_COUNT];

// storage must have at least count elements and outlive the list, since the list keeps pointers to
// them.
void fill(MenuItemList& list, MenuItem* storage, const ItemSpec* specs, int count) {
    // Without this reset a second build would append to the first: 52 main items plus 8 repeated
    // ones would fill the 60 places, and the rest would be refused.
    list.count = 0;
    for (int i = 0; i < count; ++i) {
        const ItemSpec& s = specs[i];
        // Passing an address makes menu_item_create construct in place. Nothing is allocated, so
        // there is no null result to check, and these items must not be given to menu_item_free.
        menu_list_add(list, menu_item_create(&storage[i], s.feature, s.available, s.icon, s.restore_pointer));
    }
}

}  // namespace

// A repeated call constructs the items again in the same arrays, so the list entries keep their
// addresses, but whatever the items held is set up anew.
void build_feature_menus() {
    fill(main_menu_list, main_items, MAIN_MENU, MAIN_COUNT);
    fill(misc_menu_list, misc_items, MISC_MENU, MISC_COUNT);
}
