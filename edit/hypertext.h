// Hypertext links of figures: a DOS command to execute and a diagram file
// to open in place of the current one, with the way back to the parent.
//
// A link belongs to the hypertext target of the selection (below).  Exec
// runs the command as a child program; Explode opens the linked diagram and
// records the diagram it came from in the new one's parent_file, which is
// saved with it, so that Parent climbs back along the chain of files, also
// after a restart.  Either link can fire on a press of the drag button on
// the figure (auto_exec, auto_explode; edit/figure_edit.h).
#pragma once
#include "model/objects.h"

// Feature Hypertext Program (57): the dialog that edits the target's two
// links and their automatic flags.  On OK the diagram is marked modified;
// the link file name must be a valid path and a diagram name (".TNO" is
// added to a name without extension), else it is refused with its message
// and the figure keeps its old link.
int hypertext_dialog();
// Feature Exec (54): runs the target's command, through the configured
// EDITOR program (with the command text as its last argument) or else
// through the command interpreter with "/c"; the window is hidden while it
// runs and the whole screen is rebuilt after.  A command that cannot be
// started is reported after the screen is back.
int exec_feature();
// The Exec of a press on a figure whose auto_exec is set.  A diagram is a
// document that people pass around, so a command never runs by a mere
// click without the user's word: the first automatic command of a diagram
// file in this run asks "Run the command of this figure?" with the command
// under it.  Y runs it and every later automatic command of that file; any
// other answer runs none of them (the press then only leaves the figure
// unselected).  Exec chosen by the user never asks.
int auto_exec_feature();
// Feature Explode (55): asks about unsaved changes (leaving the question
// without a choice, or a save that fails, changes nothing), then opens the
// target's link file as Open does; the opened diagram's parent_file becomes
// the diagram left, which is also Open's previous file.
int explode_feature();
// Feature Parent (56): asks about unsaved changes, then opens parent_file;
// the parent's own parent_file stays as it is.
int parent_feature();

// The figure whose links the selection means: the one selected figure, or,
// when every selected figure belongs to one custom figure, that custom
// figure's frame.  Null for any other selection.
Figure* target_of_selection();
bool has_single_target();
// Menu availability: the target has a command / a link file; the diagram
// has a parent.
int exec_available();
int explode_available();
int parent_available();

// The link name the dialog proposes: the first "@%05d.TNO" (n = 1 ..
// 99999) that is not the diagram's own file name and can be created as a
// new file in the current directory.  Each candidate is probed by an
// exclusive creation, so that an existing file of that name is never
// opened or changed; the probe file is deleted at once.  Stops at the first
// failure other than "the name exists" (a folder that takes no file): name
// (81 characters) is then empty and false is returned.
bool default_link_name(char* name);
