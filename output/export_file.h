// The command-line exporter's whole run on the host: the diagram file named
// by a host path is checked and opened through its DOS path, and the
// document streams into the output file (replaced whole through the DOS
// layer's atomic replace service) or to standard output.
#pragma once
#include <string>

#include "output/export_command.h"

// Exports options.input to options.output ("" or "-": standard output).  0
// on success; otherwise the exit status (1) with the one-line reason in
// *message.  An output file is only ever replaced by a complete document:
// any failure leaves it as it was.
int export_file(const ExportOptions& options, std::string* message);
