// Running other programs as children of the editor: the lookup of the
// command interpreter, the two steps that wrap a child run in the graphics
// phase (leaving the graphics display before it, restoring display, mouse
// and picture after it) and the DOS Shell feature.
//
// Every child that needs the screen runs as
//     leave_graphics();  run_program(DOS_P_WAIT, name, arguments);  return_to_graphics();
// (the shell, Exec hypertext commands, Help); exactly one return_to_graphics
// follows every leave_graphics, whatever the child's result, and a failure
// to start is reported by the caller only after return_to_graphics.  While
// the child runs the editor's window is hidden and the child has the
// terminal the editor was started from (platform/dos.h tells what happens
// without one).  The diagram, the selection and every setting stay in
// memory unchanged.
#pragma once
#include <cstddef>

// Size of the interpreter path buffer.
enum { INTERPRETER_BUFFER = 82 };

// Copies the command interpreter's path into buffer (INTERPRETER_BUFFER
// characters): the value of COMSPEC, or "c:\command.com" when COMSPEC is
// not set, is empty, or is too long for the buffer.
void command_interpreter(char* buffer);

// Hands the screen and the console to a child program: the console stream
// is made ready, the graphics mode ends (the text display comes back) and
// the mouse driver is reset.  Called with the pointer hidden.
void leave_graphics();

// Takes them back: the display mode in use is initialised again with the
// program's palette, the mouse is set up as at start-up (its position read
// into pointer_y, pointer_x and the zoom anchor), and the command panel and
// the whole view are drawn again.  Returns with the pointer hidden (the
// software pointer of the Hercules display drawn).
void return_to_graphics();

// Feature 10, DOS Shell (Alt+D): runs the command interpreter as an
// interactive shell until the user leaves it; nothing is saved first and
// modified is not changed.  A shell that cannot be started simply gives
// the screen back.  Returns 0.
int dos_shell();
