// The terminal frontend run on a pseudo-terminal: the text screen, the
// picture's screen and its restoration on every way out (keys, signals, a
// terminal that stops reading), the terminals it refuses, and the run-time
// error report with its console rule.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <regex>
#include <thread>
#include <utility>
#include <vector>

#include "app/program.hpp"
#include "cli/options.hpp"
#include "frontends/terminal/terminal_frontend.hpp"
#include "support/process_state.hpp"
#include "terminal/pty_session.hpp"

namespace lattice {
namespace {

using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

// The text screen is the terminal's alternate screen; the picture takes it
// with the cursor hidden.
constexpr const char* kEnterTextScreen = "\x1b[?1049h";
constexpr const char* kLeaveTextScreen = "\x1b[?1049l";
constexpr const char* kOpenPicture = "\x1b[?25l";
constexpr const char* kClosePicture = "\x1b[0m\x1b[?25h";
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
// A braille pattern, U+2800 to U+28FF (E2, A0 to A3, then any
// continuation byte): the cells picture.
bool hasBraille(const std::string& output) {
  for (std::size_t at = output.find('\xE2'); at != std::string::npos && at + 1 < output.size();
       at = output.find('\xE2', at + 1))
    if ((static_cast<unsigned char>(output[at + 1]) & 0xFC) == 0xA0) return true;
  return false;
}

const std::regex kReport("\r\nOverflow in module LATTICE  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");

// A few drawing steps, then straight to playback of what they drew.
void shortScene(Program& program) {
  for (int step = 0; step < 12; ++step) {
    program.display().PlotPoint(Single(50.0f * static_cast<float>(step)), Single(200.0f), 12);
    program.CommitStep();
  }
}

// The pause about to overflow, and a left arrow waiting for the first poll
// of playback: it doubles the pause past the largest Single.
void overflowingScene(Program& program) {
  shortScene(program);
  program.frameDelay = Single(3.0e38f);
  program.keyboard().buffer().push(KeyEntry{0, 0x4B});
}

// Six frame pages, each of its own colour all over: every frame of playback
// changes every cell of the picture, which gives the terminal a lot to take.
void floodingScene(Program& program) {
  for (int step = 0; step < 6; ++step) {
    for (int y = 1; y <= 400; ++y) {
      for (int x = 0; x <= 600; ++x)
        program.display().PlotPoint(Single(static_cast<float>(x)), Single(static_cast<float>(y)), 1 + 2 * step);
    }
    program.CommitStep();
  }
}

int run(SceneEntry scene) { return runTerminal(PaceSettings{1.0, true}, GraphicsChoice::Automatic, scene); }

// A key is acted on only by the poll that reads it: Esc by a frame's first,
// Enter by its second, as in the original. So the user presses again, at
// uneven intervals, lest the presses keep step with the frames.
void pressUntilItEnds(PtySession& session, const std::string& key) {
  for (int press = 0; press < 40 && session.running(); ++press) {
    session.type(key);
    session.waitForExit(std::chrono::milliseconds(60 + press * 37 % 100));
  }
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

void expectEndedWithStatus0(PtySession& session) {
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value()) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
}

// The kitty graphics ids of `text` that a command with these keys names.
std::vector<int> kittyIds(const std::string& text, const std::string& keys) {
  const std::regex command("\x1b_G" + keys + "[^\x1b]*i=([0-9]+)");
  std::vector<int> ids;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), command); it != std::sregex_iterator(); ++it)
    ids.push_back(std::stoi((*it)[1]));
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// The rows and columns of the cursor positions "ESC [ row ; column H" in `text`.
std::vector<std::pair<int, int>> cursorPositions(const std::string& text) {
  static const std::regex position("\x1b\\[([0-9]+);([0-9]+)H");
  std::vector<std::pair<int, int>> positions;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), position); it != std::sregex_iterator(); ++it)
    positions.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  return positions;
}

// Reads the terminal until a frame more of the picture has come: its cells
// are placed with cursor positions, which the end of a run sends none of.
bool waitForAFrame(PtySession& session) {
  const std::size_t from = session.output().size();
  return session.waitUntil([from](const std::string& output) { return !cursorPositions(output.substr(from)).empty(); });
}

constexpr const char* kKittyAnswers = "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";

// A terminal that says how many pixels a cell has, as those that show
// images do; whether it shows them is in its answers to the questions.
PtyOptions terminalThatSaysItsCellSize() {
  PtyOptions options;
  options.cellWidth = 8;
  options.cellHeight = 16;
  return options;
}

// A terminal that answers as kitty does (in the middle of the questions'
// bytes, as a slow one may): the picture is kitty images, placed frame by
// frame, and at the end every image is deleted, the answers never taken
// for keys (they hold Esc bytes).
TEST(TerminalRun, KittyAnswerGivesImagesDeletedAtTheEnd) {
  PtySession session(terminalThatSaysItsCellSize(), [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput("\x1b[c"));
  const std::size_t asked = session.output().size();
  session.type(kKittyAnswers);
  ASSERT_TRUE(session.waitForOutput("a=p,", 20s, asked));
  // Three frames of playback at least: placements of three images.
  ASSERT_TRUE(session.waitForOutput("i=4702,p=1", 20s, asked));
  EXPECT_TRUE(session.running());
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
  const std::string& out = session.output();
  const std::vector<int> sent = kittyIds(out, "a=t,");
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(kittyIds(out.substr(out.rfind("a=p,")), "a=d,d=I,"), sent);
  EXPECT_FALSE(hasBraille(out));  // no cells: all images
}

// No answer within the time-out: cells. An answer that comes after all is
// taken out of the keys and changes nothing of the picture.
TEST(TerminalRun, LateAnswersAreNeitherKeysNorAChange) {
  PtySession session(terminalThatSaysItsCellSize(), [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput("\x1b[c"));
  ASSERT_TRUE(session.waitUntil(hasBraille));  // cells: the time-out has passed
  const std::size_t before = session.output().size();
  session.type(std::string(kKittyAnswers) + "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\");
  // Read, and frames go on after that: a placement never comes, and neither
  // does the end.
  ASSERT_TRUE(session.waitForInputTaken());
  ASSERT_TRUE(waitForAFrame(session));
  EXPECT_TRUE(session.running());
  EXPECT_EQ(session.output().find("\x1b_Ga=", before), std::string::npos);
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

TEST(TerminalRun, WithoutAControllingTerminalSaysSoAndExitsWith2) {
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();  // a new session has no controlling terminal
    dup2(errors[1], STDERR_FILENO);
    _exit(run(&shortScene));
  }
  close(errors[1]);
  std::string message;
  char chunk[256];
  for (ssize_t count; (count = read(errors[0], chunk, sizeof chunk)) > 0;)
    message.append(chunk, static_cast<std::size_t>(count));
  close(errors[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  EXPECT_EQ(message.rfind("lattice-cartoon: ", 0), 0u) << message;
}

TEST(TerminalRun, PrintsOneClearsItThenShowsThePicture) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput(kOpenPicture));
  // The text screen opened, "1" and a line end on it, cleared at once,
  // before the picture.
  EXPECT_EQ(session.output().rfind(std::string(kEnterTextScreen) + "1\r\n" + kClearScreen + kOpenPicture, 0), 0u)
      << session.output().substr(0, 40);
  ASSERT_TRUE(session.waitUntil(hasBraille));  // the picture's block characters
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

// Drawing steps that light nothing, then playback of the empty pages.
void blackScene(Program& program) {
  for (int step = 0; step < 12; ++step) program.CommitStep();
}

// What goes to the terminal besides the picture, by the kind of terminal:
// the Linux console and the VT100s are asked nothing (they would show the
// questions), inside tmux the kitty query (an APC string, which tmux takes
// for the pane's title) and our title are left out; elsewhere the title is
// pushed, set to the progress and popped at the end.
TEST(TerminalRun, QueriesAndTitleOnlyWhereTheyCannotShowAsText) {
  struct Case {
    const char* term;
    const char* tmux;  // TMUX in the environment, or null
    bool asked;
    bool kittyAsked;
    bool titled;
  };
  const Case cases[] = {
      {"linux", nullptr, false, false, false},          {"vt100", nullptr, false, false, false},
      {"vt220", nullptr, false, false, false},          {"xterm-256color", "tmux-socket,12345,0", true, false, false},
      {"screen-256color", nullptr, true, false, false}, {"xterm-256color", nullptr, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.tmux ? " in tmux" : ""));
    PtyOptions options;
    options.term = c.term;
    const char* tmux = c.tmux;
    PtySession session(options, [tmux] {
      if (tmux) setenv("TMUX", tmux, 1);
      return run(&blackScene);
    });
    ASSERT_TRUE(session.waitForOutput("Drawing the lattice"));  // the words over the black picture
    pressUntilItEnds(session, "\x1b");
    expectEndedWithStatus0(session);
    const std::string& out = session.output();
    EXPECT_EQ(out.find("\x1b_") != std::string::npos, c.kittyAsked);  // APC
    EXPECT_EQ(out.find("\x1b[c") != std::string::npos, c.asked);      // the device attributes
    EXPECT_EQ(out.find("\x1b]4;") != std::string::npos, c.asked);     // the colours
    const std::size_t pushed = out.find("\x1b[22;2t"), title = out.find("\x1b]2;lattice-cartoon "),
                      popped = out.rfind("\x1b[23;2t");
    EXPECT_EQ(title != std::string::npos, c.titled);
    if (c.titled) {
      ASSERT_NE(pushed, std::string::npos);
      ASSERT_NE(popped, std::string::npos);
      EXPECT_LT(pushed, title);
      EXPECT_LT(out.rfind("\x1b]2;"), popped);  // no title set after it is given back
    } else {
      EXPECT_EQ(pushed, std::string::npos);
      EXPECT_EQ(out.find("\x1b]2;"), std::string::npos);
    }
  }
}

// A picture black by design says so: the start's words come, then those of
// a playback of empty pages.
TEST(TerminalRun, WordsStandInTheBlackPicture) {
  PtySession session({}, [] { return run(&blackScene); });
  ASSERT_TRUE(session.waitForOutput("Drawing the lattice, point by point."));
  EXPECT_TRUE(session.waitForOutput("Enter plays what is drawn so far."));
  ASSERT_TRUE(session.waitForOutput("the six pages are empty"));
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

// --graphics sixel on a terminal whose device attributes have no sixel
// (attribute 4): the picture in cells, and one line about it at the end.
TEST(TerminalRun, AForcedModeTheTerminalDeniesIsSaidAndCellsGoOn) {
  PtyOptions options = terminalThatSaysItsCellSize();
  options.stderrIsTerminal = true;
  PtySession session(options, [] {
    return runTerminal(PaceSettings{1.0, true}, GraphicsChoice::Sixel, &floodingScene);
  });
  ASSERT_TRUE(session.waitForOutput("\x1b[c"));
  const std::size_t asked = session.output().size();
  session.type("\x1b[?62;22c");
  ASSERT_TRUE(session.waitForOutput("\x1b[38;5;", 20s, asked));  // cells: dots in 256 colours
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
  const std::string& out = session.output();
  EXPECT_EQ(out.find("\x1bP", asked), std::string::npos);  // no sixel image
  const std::string line = "--graphics sixel: the terminal says it shows no sixel images";
  const std::size_t said = out.find(line);
  ASSERT_NE(said, std::string::npos);
  EXPECT_GT(said, out.rfind(kLeaveTextScreen));  // on the main screen, after the picture
  EXPECT_EQ(out.find(line, said + 1), std::string::npos);
}

// The picture is braille where the locale is UTF-8 and the terminal's font
// has braille; else coloured spaces: in a locale whose character set is not
// UTF-8 (the C locale's, or one that is named but not generated), where no
// byte past ASCII may reach the terminal, and on the Linux console (whose
// font has 256 or 512 glyphs, none of them braille) and the VT100s. The
// pages are lit all over, since a coloured space shows only where marks
// are dense.
TEST(TerminalRun, BrailleOnlyWhereTheLocaleAndTheFontHaveIt) {
  struct Case {
    const char* term;
    const char* locale;
    bool braille;
  };
  for (const Case& c : {Case{"xterm-256color", "C.UTF-8", true}, Case{"xterm-256color", "C", false},
                        Case{"xterm-256color", "POSIX", false}, Case{"xterm-256color", "xx_XX.UTF-8", false},
                        Case{"linux", "C.UTF-8", false}, Case{"vt220", "C.UTF-8", false}}) {
    SCOPED_TRACE(std::string(c.term) + " in " + c.locale);
    PtyOptions options;
    options.term = c.term;
    options.locale = c.locale;
    PtySession session(options, [] { return run(&floodingScene); });
    ASSERT_TRUE(session.waitForOutput(kOpenPicture));
    // Dots, or a space on a background of the 256 colours or the 16.
    const std::regex litSpace("\x1b\\[[0-9;]*(48;5;[0-9]+|4[0-7]|10[0-7])m ");
    ASSERT_TRUE(session.waitUntil([&](const std::string& output) {
      return c.braille ? hasBraille(output) : std::regex_search(output, litSpace);
    })) << ::testing::PrintToString(session.output().substr(0, 200));
    pressUntilItEnds(session, "\x1b");
    expectEndedWithStatus0(session);
    const std::string& out = session.output();
    EXPECT_EQ(hasBraille(out), c.braille);
    if (std::string(c.locale) == "C.UTF-8") continue;  // the words may be more than ASCII there
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        << "a byte past ASCII at "
        << std::find_if(out.begin(), out.end(), [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }) -
               out.begin();
  }
}

// The end of every run: the picture's screen closed, the text screen left
// blank, the user's own screen back, and nothing sent after that. (A press
// that crossed the end is echoed by the terminal once its usual mode is back,
// which comes before the blank text screen: "^[" is the terminal's, no
// escape sequence of ours, and is left out.)
void expectTerminalGivenBack(const std::string& output) {
  std::string out = output;
  for (std::size_t echo = out.find("^["); echo != std::string::npos; echo = out.find("^[", echo)) out.erase(echo, 2);
  const std::string ending = std::string(kClosePicture) + kClearScreen + kLeaveTextScreen;
  const std::size_t end = out.rfind(ending);
  ASSERT_NE(end, std::string::npos) << ::testing::PrintToString(
      out.substr(out.size() - std::min<std::size_t>(out.size(), 60)));
  EXPECT_EQ(out.find('\x1b', end + ending.size()), std::string::npos);
}

TEST(TerminalRun, KeysAndSignalsRestoreTheTerminal) {
  // signal: what ends the process; 0 for an end with exit status 0.
  const struct {
    const char* name;
    std::function<void(PtySession&)> end;
    int signal;
  } endings[] = {
      {"Esc", [](PtySession& s) { pressUntilItEnds(s, "\x1b"); }, 0},
      {"Enter", [](PtySession& s) { pressUntilItEnds(s, "\r"); }, 0},
      {"SIGINT", [](PtySession& s) { s.signal(SIGINT); }, 0},
      {"SIGTERM", [](PtySession& s) { s.signal(SIGTERM); }, 0},
      {"SIGHUP", [](PtySession& s) { s.signal(SIGHUP); }, 0},
      // Every other signal that ends a process ends it, once the terminal is back.
      {"SIGQUIT", [](PtySession& s) { s.signal(SIGQUIT); }, SIGQUIT},
      {"SIGUSR1", [](PtySession& s) { s.signal(SIGUSR1); }, SIGUSR1},
      {"SIGUSR2", [](PtySession& s) { s.signal(SIGUSR2); }, SIGUSR2},
      {"SIGALRM", [](PtySession& s) { s.signal(SIGALRM); }, SIGALRM},
      {"SIGPIPE", [](PtySession& s) { s.signal(SIGPIPE); }, SIGPIPE},
      {"SIGXFSZ", [](PtySession& s) { s.signal(SIGXFSZ); }, SIGXFSZ},
      {"SIGVTALRM", [](PtySession& s) { s.signal(SIGVTALRM); }, SIGVTALRM},
      {"SIGRTMIN+3", [](PtySession& s) { s.signal(SIGRTMIN + 3); }, SIGRTMIN + 3},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    PtySession session({}, [] { return run(&shortScene); });
    const termios before = session.initialSettings();
    ASSERT_TRUE(session.waitForOutput(kOpenPicture));
    ASSERT_TRUE(session.waitUntil(hasBraille));
    EXPECT_FALSE(sameSettings(before, session.settings())) << "not in raw mode while running";
    ending.end(session);
    if (ending.signal == 0) {
      expectEndedWithStatus0(session);
    } else {
      const auto status = session.waitForExit();
      ASSERT_TRUE(status.has_value()) << "still running";
      ASSERT_TRUE(WIFSIGNALED(*status)) << "exit status " << WEXITSTATUS(*status);
      EXPECT_EQ(WTERMSIG(*status), ending.signal);
    }
    expectTerminalGivenBack(session.output());
    EXPECT_TRUE(sameSettings(before, session.settings()));
  }
}

// As nohup and trap '' leave them: the run goes on through them.
TEST(TerminalRun, ASignalIgnoredAtStartStaysIgnored) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(signal);
    PtyOptions options;
    options.ignoredSignals = {signal};
    PtySession session(options, [] { return run(&shortScene); });
    ASSERT_TRUE(session.waitUntil(hasBraille));
    session.signal(signal);
    EXPECT_FALSE(session.waitForExit(300ms).has_value()) << "ended by an ignored signal";
    pressUntilItEnds(session, "\x1b");
    expectEndedWithStatus0(session);
    expectTerminalGivenBack(session.output());
  }
}

TEST(TerminalRun, ATerminalThatCannotMoveItsCursorIsRefused) {
  for (const std::optional<std::string>& term :
       {std::optional<std::string>("dumb"), std::optional<std::string>(""), std::optional<std::string>()}) {
    SCOPED_TRACE(term.value_or("(unset)"));
    PtyOptions options;
    options.term = term;
    options.stderrIsTerminal = true;
    PtySession session(options, [] { return run(&shortScene); });
    const auto status = session.waitForExit();
    ASSERT_TRUE(status.has_value() && WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 2);
    // One line on standard error, and not one escape sequence.
    const std::string& out = session.output();
    EXPECT_EQ(out.rfind("lattice-cartoon: this terminal cannot show the picture", 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  }
}

// Raw mode is set once for the run; a job control shell that puts its own
// mode back while the process is stopped gets raw mode taken again when the
// process continues.
TEST(TerminalRun, RawModeComesBackAfterAStopAndAContinue) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitUntil(hasBraille));
  EXPECT_EQ(session.settings().c_lflag & ECHO, 0u);
  session.signal(SIGSTOP);
  ASSERT_TRUE(testing::waitUntil([&] { return testing::processState(session.pid()) == 'T'; }, 20));
  session.setSettings(session.initialSettings());
  session.signal(SIGCONT);
  EXPECT_TRUE(testing::waitUntil([&] { return (session.settings().c_lflag & ECHO) == 0; }, 20))
      << "the terminal stayed in the shell's mode";
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
  EXPECT_EQ(session.settings().c_lflag, session.initialSettings().c_lflag);
}

TEST(TerminalRun, CtrlCIsAKeyNotAnEnd) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitUntil(hasBraille));
  session.type("\x03");
  // Read, and frames go on after that.
  ASSERT_TRUE(session.waitForInputTaken());
  ASSERT_TRUE(waitForAFrame(session));
  EXPECT_TRUE(session.running());
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

TEST(TerminalRun, ResizingLaysThePictureOutAgain) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitUntil(hasBraille));
  // A storm of sizes down to none at all, then a small one that stays.
  for (const auto& [columns, rows] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{300, 100}, std::pair{2, 50}}) {
    session.resize(columns, rows);
    std::this_thread::sleep_for(30ms);
  }
  const std::size_t before = session.output().size();
  session.resize(40, 12);
  // 40 x 12: the picture is 32 cells wide from column 5, 12 rows tall. The
  // redraws that the storm brought come first; the last redraw, once it has
  // reached the start of the picture's last row, keeps to that.
  const std::string redraw = "m\x1b[2J";
  const auto since = [&](const std::string& output) {
    const std::size_t last = output.rfind(redraw);
    return cursorPositions(last == std::string::npos || last < before ? "" : output.substr(last));
  };
  const auto inPicture = [](const std::pair<int, int>& position) {
    return position.first >= 1 && position.first <= 12 && position.second >= 5 && position.second <= 36;
  };
  ASSERT_TRUE(session.waitUntil([&](const std::string& output) {
    const auto positions = since(output);
    return std::find(positions.begin(), positions.end(), std::pair{12, 5}) != positions.end();
  })) << ::testing::PrintToString(since(session.output()));
  const auto positions = since(session.output());
  for (const auto& position : positions) EXPECT_TRUE(inPicture(position)) << position.first << ";" << position.second;
  EXPECT_TRUE(session.running());
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

// After a resize the program asks the size in pixels again; an answer that
// comes a byte every 80 ms (a slow link) is still an answer, and its Esc no
// key that ends the run.
TEST(TerminalRun, ASlowAnswerAfterAResizeIsNoKey) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput("\x1b[c"));
  session.type("\x1b[4;384;640t\x1b[?62;22c");
  ASSERT_TRUE(session.waitUntil(hasBraille));
  for (int resize = 0; resize < 2; ++resize) {
    const std::size_t before = session.output().size();
    session.resize(100 - 20 * resize, 30);
    ASSERT_TRUE(session.waitForOutput("\x1b[14t", 20s, before));
    const std::string answer = "\x1b[4;480;800t";
    for (const char byte : answer) {
      session.type(std::string(1, byte));
      std::this_thread::sleep_for(80ms);
    }
    // Frames go on, and the run with them.
    session.waitForOutput("never", 300ms);
    ASSERT_TRUE(session.running()) << "the answer ended the run, resize " << resize;
  }
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

TEST(TerminalRun, SigtermEndsItAtOnceWhileTheTerminalDoesNotRead) {
  PtyOptions options;
  options.columns = 200;
  options.rows = 60;
  PtySession session(options, [] { return run(&floodingScene); });
  const termios before = session.initialSettings();
  ASSERT_TRUE(session.waitForOutput(kOpenPicture));
  // No more reading: the terminal's buffer fills up within a few frames,
  // and the program's writes have to wait.
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(session.running());
  const auto sent = std::chrono::steady_clock::now();
  session.signal(SIGTERM);
  const auto ended = session.waitForExitUnread(5s);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
  ASSERT_TRUE(ended.has_value()) << "still running";
  std::printf("SIGTERM to a terminal that does not read: ended after %lld ms\n", static_cast<long long>(took.count()));
  // A write that holds the signal holds it for as long as nobody reads: for
  // ever here. The end itself takes some 40 ms under the sanitizers and a
  // few times that on a loaded machine, so the bound is well clear of both
  // while still refusing a wait that gives up only after a second or more.
  EXPECT_LT(took, 1s);
  // What the terminal had not read was dropped, which left room for the
  // bytes that give it back.
  expectEndedWithStatus0(session);
  expectTerminalGivenBack(session.output());
  EXPECT_TRUE(sameSettings(before, session.settings()));
}

// The peak resident memory of a process, in bytes.
long peakMemory(pid_t pid) {
  std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!status) return -1;
  char line[256];
  long kilobytes = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1) break;
  }
  std::fclose(status);
  return kilobytes * 1024;
}

TEST(TerminalRun, AHugeTerminalCostsNoMoreThanTheLargestPicture) {
  for (const int size : {5000, 65535}) {
    SCOPED_TRACE(size);
    PtyOptions options;
    options.columns = options.rows = size;
    PtySession session(options, [] { return run(&floodingScene); });
    ASSERT_TRUE(session.waitForOutput(kOpenPicture));
    // Frames that change every cell of the largest picture, 160 x 60
    // cells: three of them send at least as many cells.
    ASSERT_TRUE(session.waitUntil([](const std::string& output) { return output.size() > 3 * 160 * 60; }));
    const long peak = peakMemory(session.pid());
    std::printf("%d x %d cells: peak memory %.1f MB\n", size, size, static_cast<double>(peak) / 1e6);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200'000'000L);
    // Every cell drawn lies in the largest picture, 160 x 60 cells, centred.
    const int left = (size - 160) / 2, top = (size - 60) / 2;
    const auto positions = cursorPositions(session.output());
    ASSERT_FALSE(positions.empty());
    for (const auto& [row, column] : positions) {
      ASSERT_GT(row, top);
      ASSERT_LE(row, top + 60);
      ASSERT_GT(column, left);
      ASSERT_LE(column, left + 160);
    }
    const auto sent = std::chrono::steady_clock::now();
    session.signal(SIGTERM);
    expectEndedWithStatus0(session);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 1s);
  }
}

// A terminal that claims sizes no screen has, in its answer (CSI 14 t, with
// sixel graphics) or in its window size: the picture costs no more than the
// largest one, and SIGTERM ends the run at once with the terminal given back.
TEST(TerminalRun, SizesNoScreenHasCostNoMoreThanTheLargestPicture) {
  struct Case {
    const char* name;
    int columns, rows, cellWidth, cellHeight;
    std::string answers;
  };
  const Case cases[] = {
      {"10^7 pixels", 80, 24, 0, 0, "\x1b[4;10000000;10000000t\x1b[?62;4c"},
      {"INT_MAX pixels", 80, 24, 0, 0, "\x1b[4;2147483647;2147483647t\x1b[?62;4c"},
      {"cells 65535 x 1", 1, 65535, 65535, 1, "\x1b[?62;4c"},
      {"cells 1 x 65535", 65535, 1, 1, 65535, "\x1b[?62;4c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.columns = c.columns;
    options.rows = c.rows;
    options.cellWidth = c.cellWidth;
    options.cellHeight = c.cellHeight;
    PtySession session(options, [] { return run(&floodingScene); });
    ASSERT_TRUE(session.waitForOutput("\x1b[c"));
    session.type(c.answers);
    ASSERT_TRUE(session.waitForOutput(kOpenPicture));
    session.waitForOutput("never", 1s);  // a second of frames that change every cell
    const long peak = peakMemory(session.pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200'000'000L);
    EXPECT_LT(session.output().size(), 20'000'000u);
    const auto sent = std::chrono::steady_clock::now();
    session.signal(SIGTERM);
    expectEndedWithStatus0(session);
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
    expectTerminalGivenBack(session.output());
  }
}

TEST(TerminalRun, ACrashStillRestoresTheTerminal) {
  PtySession session({}, [] { return run(&shortScene); });
  const termios before = session.initialSettings();
  ASSERT_TRUE(session.waitUntil(hasBraille));
  session.signal(SIGSEGV);
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGSEGV);
  EXPECT_NE(session.output().find(std::string(kClosePicture) + kLeaveTextScreen), std::string::npos);
  EXPECT_TRUE(sameSettings(before, session.settings()));
}

// Whether a process learns its own session from tcgetsid on its controlling
// terminal, which the program asks to tell that a stream is that terminal.
// qemu-user (7.2) answers with a wrong number: there the tests of where the
// report goes cannot pass, and are skipped.
bool tcgetsidTellsTheSession() {
  PtySession probe({}, [] { return tcgetsid(STDIN_FILENO) == getsid(0) ? 0 : 1; });
  const std::optional<int> status = probe.waitForExit();
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}
constexpr const char* kNoSessionFromTcgetsid = "tcgetsid does not give the session here (qemu-user)";

TEST(TerminalRun, ReportWithPromptWhenBothStreamsAreTheTerminal) {
  if (!tcgetsidTellsTheSession()) GTEST_SKIP() << kNoSessionFromTcgetsid;
  PtySession session({}, [] { return run(&overflowingScene); });
  const std::string prompt = "\r\nHit any key to return to system";
  ASSERT_TRUE(session.waitForOutput(prompt));
  // The picture's screen is gone before the report, which stands on the
  // blank text screen, followed by the prompt.
  const std::string& out = session.output();
  const std::string closing = std::string(kClosePicture) + kClearScreen;
  const std::size_t closed = out.find(closing);
  ASSERT_NE(closed, std::string::npos);
  const std::string afterPicture = out.substr(closed + closing.size());
  std::smatch match;
  ASSERT_TRUE(std::regex_search(afterPicture, match, kReport));
  EXPECT_EQ(match.position(0), 0);
  EXPECT_EQ(afterPicture.substr(static_cast<std::size_t>(match.length(0))), prompt);
  // A key is awaited ...
  std::this_thread::sleep_for(800ms);
  EXPECT_TRUE(session.running());
  // (A key typed during the pause is emptied out with the buffer, as it
  // should be; on a loaded machine the pause may outlast our wait.)
  pressUntilItEnds(session, "x");
  expectEndedWithStatus0(session);
  // ... then the line ends, the text screen is left blank and the user's
  // own screen comes back. (A press that crossed the end may be echoed
  // after it.)
  const std::string& end = session.output();
  const std::string last = prompt + "\r\n" + kClearScreen + kLeaveTextScreen;
  const std::size_t promptAt = end.rfind(prompt);
  EXPECT_EQ(end.substr(promptAt, last.size()), last);
  EXPECT_EQ(end.find('\x1b', promptAt + last.size()), std::string::npos);
}

TEST(TerminalRun, ReportAloneWhenStandardOutputIsAPipe) {
  PtyOptions options;
  options.stdoutIsTerminal = false;
  PtySession session(options, [] { return run(&overflowingScene); });
  expectEndedWithStatus0(session);  // no key awaited
  const std::string report = session.standardOutput();
  EXPECT_TRUE(std::regex_match(report, kReport)) << report;
  EXPECT_EQ(session.output().find("Hit any key"), std::string::npos);
  EXPECT_EQ(session.output().find("Overflow"), std::string::npos);
}

TEST(TerminalRun, ReportStaysOnTheTerminalWhenInputIsNotTheTerminal) {
  if (!tcgetsidTellsTheSession()) GTEST_SKIP() << kNoSessionFromTcgetsid;
  PtyOptions options;
  options.stdinIsTerminal = false;
  PtySession session(options, [] { return run(&overflowingScene); });
  expectEndedWithStatus0(session);
  const std::string& out = session.output();
  EXPECT_EQ(out.find("Hit any key"), std::string::npos);
  std::smatch match;
  ASSERT_TRUE(std::regex_search(out, match, kReport));
  // It stands on the user's own screen, which the text screen gave back
  // first, and nothing clears it away: the report is the last thing sent.
  EXPECT_EQ(out.substr(0, static_cast<std::size_t>(match.position(0))).rfind(kLeaveTextScreen),
            static_cast<std::size_t>(match.position(0)) - std::strlen(kLeaveTextScreen));
  EXPECT_EQ(static_cast<std::size_t>(match.position(0) + match.length(0)), out.size());
}

}  // namespace
}  // namespace lattice
