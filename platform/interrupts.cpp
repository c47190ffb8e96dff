// Interrupt vectors 0x23 (Ctrl-Break) and 0x24 (critical error).  SIGINT
// from the terminal is Ctrl-Break: while the program has a Ctrl-Break
// handler installed, the signal only marks a break as pending, and the next
// poll of the host (or DOS call) runs the handler outside signal context,
// much as DOS calls interrupt 0x23 at its next console or disk call.
#include "platform/interrupts.h"

#include <csignal>

namespace {

CtrlBreakHandler ctrl_break_handler = nullptr;
CriticalErrorHandler critical_error_handler = nullptr;
volatile std::sig_atomic_t break_pending = 0;
bool sigint_caught = false;
unsigned breaks_raised = 0;

extern "C" void on_sigint(int) { break_pending = 1; }

// Catches SIGINT while a handler is installed and gives it back to the
// default (end the process) when the program removes its handler.
void follow_handler() {
    bool want = ctrl_break_handler != nullptr;
    if (want == sigint_caught) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = want ? on_sigint : SIG_DFL;
    sigaction(SIGINT, &action, nullptr);
    sigint_caught = want;
}

}  // namespace

CtrlBreakHandler set_ctrl_break_handler(CtrlBreakHandler handler) {
    CtrlBreakHandler previous = ctrl_break_handler;
    ctrl_break_handler = handler;
    follow_handler();
    return previous;
}

CriticalErrorHandler set_critical_error_handler(CriticalErrorHandler handler) {
    CriticalErrorHandler previous = critical_error_handler;
    critical_error_handler = handler;
    return previous;
}

// Without a handler of the program's own a break is ignored: the program
// installs its handler before anything can be interrupted.
void raise_ctrl_break() {
    ++breaks_raised;
    if (ctrl_break_handler) ctrl_break_handler();
}

unsigned ctrl_break_count() { return breaks_raised; }

void deliver_pending_ctrl_break() {
    if (!break_pending) return;
    break_pending = 0;
    raise_ctrl_break();
}

int raise_critical_error(int error_code, int drive) {
    if (!critical_error_handler) return 3;
    return critical_error_handler(error_code, drive);
}
