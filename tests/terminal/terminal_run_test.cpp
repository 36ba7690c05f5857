// The terminal frontend run on a pseudo-terminal: the text screen, the
// picture's screen and its restoration on every way out, and the run-time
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
#include "terminal/pty_session.hpp"

namespace lattice {
namespace {

using testing::PtyOptions;
using testing::PtySession;
using namespace std::chrono_literals;

constexpr const char* kOpenPicture = "\x1b[?1049h\x1b[?25l";
constexpr const char* kClosePicture = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr const char* kClearScreen = "\x1b[H\x1b[2J";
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

int run(SceneEntry scene) { return runTerminal(PaceSettings{1.0, true}, scene); }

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
  EXPECT_EQ(message.rfind("lattice: ", 0), 0u) << message;
}

TEST(TerminalRun, PrintsOneClearsItThenShowsThePicture) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput(kOpenPicture));
  // "1" and a line end on the text screen, cleared at once, before the picture.
  EXPECT_EQ(session.output().rfind(std::string("1\r\n") + kClearScreen + kOpenPicture, 0), 0u)
      << session.output().substr(0, 40);
  ASSERT_TRUE(session.waitForOutput("\xE2\x96"));  // the picture's block characters
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

TEST(TerminalRun, EscEnterAndSignalsRestoreTheTerminal) {
  const struct {
    const char* name;
    std::function<void(PtySession&)> end;
  } endings[] = {
      {"Esc", [](PtySession& s) { pressUntilItEnds(s, "\x1b"); }},
      {"Enter", [](PtySession& s) { pressUntilItEnds(s, "\r"); }},
      {"SIGINT", [](PtySession& s) { s.signal(SIGINT); }},
      {"SIGTERM", [](PtySession& s) { s.signal(SIGTERM); }},
      {"SIGHUP", [](PtySession& s) { s.signal(SIGHUP); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    PtySession session({}, [] { return run(&shortScene); });
    const termios before = session.initialSettings();
    ASSERT_TRUE(session.waitForOutput(kOpenPicture));
    ASSERT_TRUE(session.waitForOutput("\xE2\x96"));
    EXPECT_FALSE(sameSettings(before, session.settings())) << "not in raw mode while running";
    ending.end(session);
    expectEndedWithStatus0(session);
    // The picture's screen closed, the text screen cleared, and nothing sent
    // after that. (A press that crossed the end is echoed by the terminal,
    // which is back in its usual mode: "^[" is no escape sequence.)
    const std::string& out = session.output();
    const std::size_t end = out.rfind(std::string(kClosePicture) + kClearScreen);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(out.find('\x1b', end + std::strlen(kClosePicture) + std::strlen(kClearScreen)), std::string::npos);
    EXPECT_TRUE(sameSettings(before, session.settings()));
  }
}

TEST(TerminalRun, CtrlCIsAKeyNotAnEnd) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput("\xE2\x96"));
  session.type("\x03");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(session.running());
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

// The rows and columns of the cursor positions "ESC [ row ; column H" in `text`.
std::vector<std::pair<int, int>> cursorPositions(const std::string& text) {
  static const std::regex position("\x1b\\[([0-9]+);([0-9]+)H");
  std::vector<std::pair<int, int>> positions;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), position); it != std::sregex_iterator(); ++it)
    positions.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  return positions;
}

TEST(TerminalRun, ResizingLaysThePictureOutAgain) {
  PtySession session({}, [] { return run(&shortScene); });
  ASSERT_TRUE(session.waitForOutput("\xE2\x96"));
  // A storm of sizes down to none at all, then a small one that stays.
  for (const auto& [columns, rows] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{300, 100}, std::pair{2, 50}}) {
    session.resize(columns, rows);
    std::this_thread::sleep_for(30ms);
  }
  std::this_thread::sleep_for(100ms);
  session.waitForOutput("never", 50ms);  // take what the storm brought
  const std::size_t before = session.output().size();
  session.resize(40, 12);
  const std::string redraw = "\x1b[0m\x1b[2J";
  ASSERT_TRUE(session.waitForOutput(redraw, 20s, before));
  session.waitForOutput("never", 300ms);  // and a few frames more
  const std::string after = session.output().substr(session.output().rfind(redraw));
  // 40 x 12: the picture is 32 cells wide from column 5, 12 rows tall.
  const auto positions = cursorPositions(after);
  ASSERT_FALSE(positions.empty());
  for (const auto& [row, column] : positions) {
    EXPECT_GE(row, 1);
    EXPECT_LE(row, 12);
    EXPECT_GE(column, 5);
    EXPECT_LE(column, 36);
  }
  EXPECT_TRUE(session.running());
  pressUntilItEnds(session, "\x1b");
  expectEndedWithStatus0(session);
}

TEST(TerminalRun, ACrashStillRestoresTheTerminal) {
  PtySession session({}, [] { return run(&shortScene); });
  const termios before = session.initialSettings();
  ASSERT_TRUE(session.waitForOutput("\xE2\x96"));
  session.signal(SIGSEGV);
  const auto status = session.waitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGSEGV);
  EXPECT_NE(session.output().find(kClosePicture), std::string::npos);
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
  // text screen, followed by the prompt.
  const std::string& out = session.output();
  const std::size_t closed = out.find(kClosePicture);
  ASSERT_NE(closed, std::string::npos);
  const std::string afterPicture = out.substr(closed + std::strlen(kClosePicture));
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
  // ... then the line ends and the text screen is left blank.
  // (A press that crossed the end may be echoed after it.)
  const std::string& end = session.output();
  const std::size_t promptAt = end.rfind(prompt);
  EXPECT_EQ(end.substr(promptAt, prompt.size() + 2 + std::strlen(kClearScreen)), prompt + "\r\n" + kClearScreen);
  EXPECT_EQ(end.find('\x1b', promptAt + prompt.size() + 2 + std::strlen(kClearScreen)), std::string::npos);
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
  // Nothing clears it away: the report is the last thing on the screen.
  EXPECT_EQ(static_cast<std::size_t>(match.position(0) + match.length(0)), out.size());
}

}  // namespace
}  // namespace lattice
