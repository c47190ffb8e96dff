// The two interrupt vectors the program hooks: 0x23 (Ctrl-Break) and 0x24
// (DOS critical error).  Installing returns the previous handler, so that
// the program can restore it at exit.  The backends raise Ctrl-Break on
// Ctrl+Break in the window and on SIGINT from the terminal; the DOS layer
// raises a critical error when a drive is not ready.
#pragma once

using CtrlBreakHandler = void (*)();
// Returns the DOS response: 0 ignore, 1 retry, 2 abort, 3 fail.
using CriticalErrorHandler = int (*)(int error_code, int drive);

CtrlBreakHandler set_ctrl_break_handler(CtrlBreakHandler handler);
CriticalErrorHandler set_critical_error_handler(CriticalErrorHandler handler);

void raise_ctrl_break();
// How many Ctrl-Breaks were raised so far: a wait of the DOS layer that
// sees it change ends, as DOS ends a call at a break.
unsigned ctrl_break_count();
// Runs the Ctrl-Break handler when a SIGINT arrived since the last call
// (host_poll calls it; so may the DOS layer at its own calls).
void deliver_pending_ctrl_break();
// Calls the installed handler (fail when none is installed) and returns its answer.
int raise_critical_error(int error_code, int drive);
