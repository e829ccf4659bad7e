// The launcher's signals. Each one that concerns a run reaches the main loop
// as a byte with its number through a pipe; every signal that would end a
// process is taken so, so that however the launcher is told to end, it ends
// the program, puts the terminal back and then ends by that same signal.
#pragma once

#include <signal.h>
#include <sys/types.h>

namespace cp852term {

// The signals go to the pipe: SIGCHLD, SIGWINCH, and every signal whose
// default ends a process, sent by whatever sends it. With `job_control`,
// SIGTSTP and SIGCONT too: the launcher stops and goes on itself; without,
// they keep their defaults. SIGTTIN and SIGTTOU keep theirs. No
// SA_RESTART: a signal interrupts a call that waits. False, with the
// reason said, when the pipe cannot be had.
//
// The launcher's own signals are not passed on: the tick of its timer
// (SIGALRM from setitimer) and SIGPIPE for a write of its own only
// interrupt the call they come in; a signal that the kernel raises for a
// fault of the launcher's own, or that the launcher raises itself (abort),
// calls `last_resort` (async-signal-safe, such as putting the terminal
// back) and then takes its default effect.
bool catch_signals(bool job_control, void (*last_resort)());

// The pipe's reading end, for poll.
int signal_fd();

// The number of the next signal that has come, or 0 when none has.
int next_signal();

// Forks with every signal held across the fork: the new process takes
// those that come early (one the launcher passes on, one for the whole
// process group) only once it has the signals' defaults, and cannot lose
// them to the launcher's handlers. In the launcher the signal mask is as
// before again; in the new process the signals stay held until
// default_signals().
pid_t fork_holding_signals();

// In the program's process, between fork and exec: every signal that
// catch_signals took back at its default, and the launcher's signal mask
// from before the fork: a signal that came meanwhile has its default effect
// now.
void default_signals();

// Ends the launcher by signal `number` at its default effect, as the
// program was ended or as the launcher was told to end, so that the shell
// sees the same end (a loop of runs stops at one Ctrl+C). With `whole_job`,
// the signal goes to the launcher's whole process group, as a key typed on
// a terminal in its own modes sends it to the job in the foreground (a
// script that runs the launcher ends too). The launcher's own core file
// would tell nothing: none is made.
[[noreturn]] void end_by_signal(int number, bool whole_job = false);

}  // namespace cp852term
