#pragma once
// The one catcher of signals for every frontend. Every signal whose default
// action ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, SIGPIPE, the real-time signals and the rest) is caught so that a
// run ends cleanly whatever ends it: the handler only records the signal and
// wakes the frontend through a self-pipe; the frontend, which never sleeps
// longer than kStopSignalLatency at a time or sleeps on wakeFd(), ends the
// run at its next look, putting the terminal and the screen back and leaving
// no temporary file. Then the catcher, destroyed last, ends the process as
// the signal would have.
//
// A signal that is ignored when the catcher is installed (nohup, trap '',
// a background job) stays ignored. A file-size limit (SIGXFSZ from the
// kernel, for one of our own writes) is no request to stop: the write fails
// with EFBIG, as on a full disk, and the writer reports it.
//
// A run that ends by such a signal says nothing of its own (reportFailure is
// silent then): the signal is its report. A run that replaces files looks
// for a signal just before its last act and says when that act is done
// (runComplete): it either stops before with every file as it was, or
// completes and ends with status 0 whatever comes afterwards, so that its
// status and its files always agree.
//
// A crash (SIGSEGV, SIGABRT and the like) cannot wait for the frontend: once
// a terminal has been handed over with setCrashReset() or setCrashSettings(),
// its handler puts the terminal back itself, with async-signal-safe calls only, and lets
// the signal take its course.

#include <chrono>
#include <csignal>
#include <string_view>

// The terminal's settings, for a crash to put back: only a POSIX terminal
// has them.
struct termios;

namespace lattice {

inline constexpr std::chrono::milliseconds kStopSignalLatency{50};

class StopSignals {
 public:
  // What SIGINT, SIGTERM and SIGHUP end: the cartoon, as Esc does (the
  // window and the terminal: exit status 0), or the process, as every other
  // signal does (the headless run and the export).
  enum class Interrupts { EndTheCartoon, EndTheProcess };
  // SIGWINCH and SIGCONT: ignored, or noted for takeResize() and
  // takeContinued() (the terminal, which a job control shell may have set
  // back to its own mode while the process was stopped).
  enum class Resize { Ignore, Notice };

  // Installs the handlers, without SA_RESTART, so that a system call that
  // waits wakes up at once. Only one StopSignals may exist at a time.
  explicit StopSignals(Interrupts interrupts, Resize resize = Resize::Ignore);
  // Puts the previous handlers back and, when a signal ended the run and the
  // Interrupts setting says so, ends the process by that signal.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // While one exists, a library call waits in a way that no signal
  // interrupts (Xlib connecting to a server that never answers, or reading
  // an endless authority file, retries after EINTR) and nothing of the
  // run needs putting back yet: a stop signal, one that came before
  // included, ends the process at once, as the run would end after it.
  class EndAtOnce {
   public:
    EndAtOnce();
    ~EndAtOnce();
    EndAtOnce(const EndAtOnce&) = delete;
    EndAtOnce& operator=(const EndAtOnce&) = delete;
  };

  // The signal that ends the run, 0 while none came.
  static int received();
  // True when a signal has come that will end the process.
  static bool endTheProcess();
  // Waits, without a timeout and without spinning, until a signal has come.
  static void waitForOne();
  // Waits until `fd` can take at least PIPE_BUF bytes without blocking; false,
  // at once, when a signal has come or comes meanwhile.
  static bool waitUntilWritable(int fd);
  // Says that the run has done its last act, the replacement of its files:
  // a signal that came meanwhile, or comes later, no longer ends the
  // process by that signal, which ends with status 0 instead.
  static void runComplete();
  // A SIGPIPE of one of our own writes to a connection known to be lost
  // (the X server's, cut by another client) is no request to stop: the
  // frontend ends as for that loss.
  static void forgetOwnBrokenPipe();
  // True once per SIGWINCH (with Resize::Notice).
  static bool takeResize();
  // True once per SIGCONT (with Resize::Notice).
  static bool takeContinued();
  // Readable when a signal has arrived since the last drainWake(); -1
  // without a catcher. The flags above, not the bytes, say what came.
  static int wakeFd();
  static void drainWake();

  // What a crash writes to the terminal first (`reset`, copied, up to 64
  // bytes), and the settings it puts back there (POSIX; on Windows
  // the shell that gets the console back sets its own input mode).
  static void setCrashReset(int terminalFd, std::string_view reset);
  static void clearCrashReset();
  static void setCrashSettings(int terminalFd, const termios& settings);
  static void clearCrashSettings();

 private:
  Interrupts interrupts_;
};

}  // namespace lattice
