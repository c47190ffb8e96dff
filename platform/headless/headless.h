// The headless backend: no window; input comes from a script named by
// TANODRAW_SCRIPT and runs on a virtual clock.  The script language:
//
//   # comment
//   key NAME                     a BIOS key by name, e.g. F2, alt+s, ctrl+esc, kp*, enter
//   type "TEXT"                  each character as a key (\" and \\ inside the quotes)
//   move Y X                     pointer to screen row Y, column X
//   press BUTTON | release BUTTON    left, right or middle
//   click BUTTON Y X             move, press, release
//   drag BUTTON Y1 X1 Y2 X2 [N]  press at 1, N motion steps (default 4), release at 2
//   wheel up|down [N]            the mouse wheel turned N steps (default 1, at most 127)
//   hold ctrl|alt|shift on|off   shift keys held (for clicks with Ctrl or Alt)
//   scrolllock on|off
//   break                        Ctrl+Break
//   wait MS                      virtual time passes
//   shot FILE.png                the displayed page, pointer included, as a PNG
//
// Steps run only while the program is idle (it has polled for input a few
// times in a row and found nothing new) or pauses (a delay, such as a
// message shown for two seconds: a shot then shows what a person sees
// during the pause), and each step waits until the
// program has seen the one before it: a key until it is taken from the
// buffer (its Shift, Ctrl and Alt stay held until then), a mouse step (the
// wheel's too) until the program has read the mouse after it.  A step the program does not see
// within 60 virtual seconds is reported on stderr and the script goes on.
//
// The log (TANODRAW_LOG) gets "shot FILE" for each shot written, "beep" for
// each tone, "run ..." from the DOS layer, "exit" when the program ends by
// itself (see host_log) and "script-end" when the backend
// ends the process: after the last step the program is asked to quit as by
// the window's close button; if it takes that request and then waits for
// input again (a question on the screen), or ignores it for 10 virtual
// seconds, the backend writes "script-end" and ends the process with exit
// status 0.  A script that cannot be read or has a bad line is reported on
// stderr with its line number and ends the process with status 2 before the
// program runs.
#pragma once
#include "platform/host.h"

const HostBackend& headless_backend();
// Reads the script and switches the clock to virtual time.  Does not return
// when the script is bad.
void headless_start(const char* script_path);
