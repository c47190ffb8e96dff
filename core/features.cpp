// The table of features with its default bindings, and their execution.
#include "core/features.h"

#include "core/startup.h"
#include "edit/connectors.h"
#include "edit/text_entry.h"
#include "model/file_commands.h"
#include "ui/menus.h"

int exit_at_once() {
    exit_flag = 1;
    return 0;
}

// Default bindings and handlers; entries not named here have no key.
Feature feature_table[FEATURE_COUNT] = {
    /*   0 */ {BIND_CTRL, 0x011B, exit_at_once},
    /*   1 Main Menu */ {BIND_ALT, 0x3920, main_menu_feature},
    /*   2 Scroll Down */ {0, 0x5000, nullptr},
    /*   3 Scroll Up */ {0, 0x4800, nullptr},
    /*   4 Scroll Left */ {0, 0x4B00, nullptr},
    /*   5 Scroll Right */ {0, 0x4D00, nullptr},
    /*   6 Connect */ {0, 0x3C00, connect_feature},
    /*   7 Foreground Color */ {BIND_ALT, 0x2100, nullptr},
    /*   8 Background Color */ {BIND_ALT, 0x3000, nullptr},
    /*   9 Menu Color */ {BIND_ALT, 0x3200, nullptr},
    /*  10 DOS Shell */ {BIND_ALT, 0x2000, nullptr},
    /*  11 Zoom In */ {0, 0x4900, nullptr},
    /*  12 Zoom Out */ {0, 0x5100, nullptr},
    /*  13 Zoom */ {0, 0x4F00, nullptr},
    /*  14 Delete */ {0, 0x5300, nullptr},
    /*  15 .. 42 figure types */
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /*  43 .. 46 connector kinds */ {}, {}, {}, {},
    /*  47 File Menu */ {},
    /*  48 Figure Library */ {},
    /*  49 Miscellaneous Features Menu */ {},
    /*  50 Re-page */ {},
    /*  51 Reserved */ {},
    /*  52 Size */ {},
    /*  53 Fit */ {},
    /*  54 Exec */ {},
    /*  55 Explode */ {},
    /*  56 Parent */ {},
    /*  57 Hypertext Program */ {},
    /*  58 Insert Text */ {0, 0x5200, insert_text},
    /*  59 Straighten */ {0, 0x3D00, nullptr},
    /*  60 Undelete or Paste */ {BIND_ALT, 0x1600, nullptr},
    /*  61 Copy */ {BIND_ALT, 0x2E00, nullptr},
    /*  62 Align */ {BIND_ALT, 0x1E00, nullptr},
    /*  63 Label */ {BIND_ALT, 0x2600, nullptr},
    /*  64 Delete Label */ {},
    /*  65 View */ {0, 0x372A, nullptr},
    /*  66 Figure Properties */ {0, 0x4300, nullptr},
    /*  67 Connector Properties */ {0, 0x4400, nullptr},
    /*  68 Exit */ {BIND_ALT, 0x2D00, exit_feature},
    /*  69 .. 78 Reserved */ {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /*  79 Save */ {BIND_ALT, 0x1F00, nullptr},
    /*  80 Save As */ {},
    /*  81 Write */ {BIND_ALT, 0x1100, nullptr},
    /*  82 Revert Menu */ {},
    /*  83 Revert */ {},
    /*  84 Reserved */ {},
    /*  85 Clear */ {},
    /*  86 Open */ {BIND_ALT, 0x1800, nullptr},
    /*  87 Import */ {},
    /*  88 Print */ {BIND_ALT, 0x1900, nullptr},
    /*  89 About */ {BIND_ALT, 0x1700, nullptr},
    /*  90 Help */ {0, 0x3B00, nullptr},
    /*  91 Save & Exit */ {},
    /*  92 Discard */ {},
    /*  93 Page Down */ {0, 0x4200, nullptr},
    /*  94 Page Up */ {0, 0x4100, nullptr},
    /*  95 Page Left */ {0, 0x3F00, nullptr},
    /*  96 Page Right */ {0, 0x4000, nullptr},
    /*  97 Right Menu On/Off */ {BIND_ALT, 0x1300, nullptr},
    /*  98, 99 Reserved */ {}, {},
    /* 100 Choose Feature */ {0, 0x4E2B, nullptr},
    /* 101 Set Key */ {BIND_ALT, 0x2500, nullptr},
    /* 102 Goto Home */ {0, 0x4700, nullptr},
    /* 103 Preferences */ {0, 0x4A2D, nullptr},
    /* 104 File Properties */ {},
    /* 105 Join */ {BIND_ALT, 0x2400, nullptr},
    /* 106 Reserved */ {},
    /* 107 Change Line Style */ {},
    /* 108 Make Custom Figure */ {},
    /* 109 Decompose Custom Figure */ {},
    /* 110 .. 117 Custom #1 .. #8 */ {}, {}, {}, {}, {}, {}, {}, {},
};

int execute_feature(int code) {
    if (code < 0 || code >= FEATURE_COUNT) return 0;
    int (*handler)() = feature_table[code].handler;
    return handler ? handler() : 0;
}
