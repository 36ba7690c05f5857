// Start-up, the page schedule of the step commits, and playback with its two
// polls a frame, driven by small scenes that mark what they draw.

#include "app/program.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <regex>
#include <set>

#include "support/recording_host.hpp"

namespace lattice {
namespace {

using testing::RecordingHost;

// A world x that the program's window maps to pixel column `column`.
Single xForColumn(int column) { return Single(static_cast<float>(column) * (600.0f / 319.0f)); }

// The marker columns lit on row 0 of a page.
std::set<int> markersOn(const DisplaySurface& display, int page) {
  // World y 400 lands on row 0, and a page is stored row by row, so its first kScreenWidth entries
  // are the row that the scenes mark.
  std::set<int> columns;
  for (int column = 0; column < kScreenWidth; ++column) {
    if (display.page(page)[static_cast<std::size_t>(column)] != 0) columns.insert(column);
  }
  return columns;
}

// Remembers the page each step was drawn on and what page 0 showed after
// each commit.
class ScheduleHost final : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  // The base class goes first, then page 0 and the counter are read, so both vectors hold the
  // state after commit n at index n - 1.
  void stepCommitted(std::uint64_t n) override {
    RecordingHost::stepCommitted(n);
    shownAfterCommit.push_back(markersOn(program().display(), 0));
    counterAtCommit.push_back(program().pageCounter.value());
  }
  void frameShown(Single delay) override {
    RecordingHost::frameShown(delay);
    const std::set<int> shown = markersOn(program().display(), 0);
    // The set is ordered, so rbegin is the rightmost marker. With markEachFramePage that is the
    // number of the frame page shown; with MarkEachStep it is the latest step on that page. -1
    // stands for a frame without a marker.
    framePages.push_back(shown.empty() ? -1 : *shown.rbegin());
  }
  std::vector<std::set<int>> shownAfterCommit;
  std::vector<float> counterAtCommit;
  std::vector<int> framePages;
};

// Step k plots one marker at column k, and the page it was drawn on is kept.
struct MarkEachStep {
  explicit MarkEachStep(int stepCount) : steps(stepCount) {}
  int steps;
  std::vector<int> drawnOnPage;
  void operator()(Program& program) {
    for (int step = 1; step <= steps; ++step) {
      // Read before CommitStep, which moves the active page on. A commit that reads Enter does not
      // come back here, so the vector ends with that step.
      drawnOnPage.push_back(program.display().activePage());
      program.display().PlotPoint(xForColumn(step), 400, 9);
      program.CommitStep();
    }
  }
};

// Eight steps that leave frame page q marked at column q (step 2 lands on
// page 0 and is wiped).
void markEachFramePage(Program& program) {
  // The active pages run 1, 0, 1, 2, 3, 4, 5, 6, so frame page 1 is marked twice at the same
  // column and eight is the fewest steps that reach page 6.
  for (int step = 1; step <= 8; ++step) {
    program.display().PlotPoint(xForColumn(program.display().activePage()), 400, 12);
    program.CommitStep();
  }
}

struct ProgramRun {
  // Held by pointer so that the host keeps its address when a ProgramRun is returned or moved; the
  // display is still read through it after the run has ended.
  std::unique_ptr<ScheduleHost> host;
  const DisplaySurface& display() const { return host->program().display(); }
};

// The SceneEntry is a copy but calls the caller's own object, which is why a test can read
// scene.drawnOnPage after the run.
ProgramRun runWith(SceneEntry scene, const std::string& keys) {
  ProgramRun run;
  run.host = std::make_unique<ScheduleHost>(keys);
  run.host->run(scene);
  return run;
}

TEST(StartUp, PrintsAndClearsTheTextThenHandsTheSceneItsState) {
  struct {
    float frameDelay, pageCounter;
    std::uint32_t piBits;
    bool lastKeyEmpty;
    int active, visual, foreground;
    bool window, allBlack;
  } seen;
  // The scene draws nothing: it copies the state it was handed, before any commit can change it,
  // and ends the program so that playback never starts.
  auto capture = [&seen](Program& program) {
    const DisplaySurface& d = program.display();
    bool black = true;
    for (int page = 0; page < kPageCount; ++page)
      for (std::uint8_t a : d.page(page)) black = black && a == 0;
    seen = {program.frameDelay.value(),
            program.pageCounter.value(),
            program.piValue.bits(),
            program.lastKey.empty(),
            d.activePage(),
            d.visualPage(),
            d.foregroundColour(),
            d.windowInForce(),
            black};
    program.EndProgram();
  };
  ScheduleHost host;
  host.run(capture);
  EXPECT_EQ(host.textScreen, "1\n<clear>");
  EXPECT_EQ(seen.frameDelay, 23.0f);
  // Compared by bits because the value is not the Single nearest to pi, 0x40490FDB, but 140 units
  // in the last place below it; a library constant put in its place would fail here.
  EXPECT_EQ(seen.piBits, 0x40490F4Fu);
  EXPECT_EQ(seen.pageCounter, 0.0f);
  EXPECT_TRUE(seen.lastKeyEmpty);
  // Drawing starts on page 1 while page 0 is on view, so the first step is not seen until a commit
  // copies it.
  EXPECT_EQ(seen.active, 1);
  EXPECT_EQ(seen.visual, 0);
  EXPECT_EQ(seen.foreground, 7);
  EXPECT_TRUE(seen.window);
  EXPECT_TRUE(seen.allBlack);
  EXPECT_EQ(host.endings, 1);
}

TEST(SceneEntry, EveryCopyCallsTheObjectItWasMadeFrom) {
  int calls = 0;
  auto counting = [&calls](Program&) { ++calls; };
  SceneEntry entry(counting);
  // The argument is a non-const lvalue, for which a constructor template taking a callable by
  // reference would be a better match than the copy constructor.
  SceneEntry copy(entry);  // copied, not wrapped: the copy outlives nothing
  const SceneEntry constCopy = copy;
  RecordingHost host;
  // Each run ends where playback would begin. The start is still counted, and the count adds up
  // over the three runs of the one host.
  host.continueIntoPlayback = false;
  host.run(copy);
  host.run(constCopy);
  host.run(entry);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(host.playbackStarts, 3);
}

TEST(ScriptedHost, EachRunReadsTheScriptFromItsFirstKey) {
  RecordingHost host("3:enter");
  host.continueIntoPlayback = false;
  for (int run = 1; run <= 2; ++run) {
    // Nine steps are more than the script lets through, so a second run that did not meet the key
    // at its third poll would count more than 3 commits.
    MarkEachStep scene(9);
    host.run(scene);
    EXPECT_EQ(host.program().commitsDone(), 3u) << "run " << run;
  }
}

TEST(CommitStep, FollowsThePageScheduleOfTheFirstNineSteps) {
  MarkEachStep scene{9};
  ProgramRun run = runWith(scene, "10:esc");  // poll 10 is the first of playback
  // The markers identify steps only if xForColumn survives the trip through the window mapping, so
  // a rounding change stops the test here, before the schedule is judged.
  for (int column = 1; column <= 9; ++column)
    ASSERT_EQ(run.display().mapToPixel(xForColumn(column), 400).column, column);
  EXPECT_EQ(scene.drawnOnPage, (std::vector<int>{1, 0, 1, 2, 3, 4, 5, 6, 1}));
  const std::vector<std::set<int>> shown = {{}, {1}, {}, {}, {}, {}, {}, {1, 3}, {4}};
  // After each commit page 0 shows the frame page that the counter names, and the next step is
  // drawn on that page. Commit 2 sets the counter to 1 and copies page 1 over page 0, which wipes
  // step 2; commit 8 comes back to page 1, now with steps 1 and 3; commit 9 shows page 2 with step
  // 4.
  EXPECT_EQ(run.host->shownAfterCommit, shown);
  EXPECT_EQ(run.host->counterAtCommit, (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 1, 2}));
  // Frame page 1 holds steps 1, 3 and 9; step 2 reached no frame page.
  EXPECT_EQ(markersOn(run.display(), 1), (std::set<int>{1, 3, 9}));
  // Page 2 holds step 4 and page 6 holds step 8; the second round has only reached page 1.
  for (int page = 2; page <= 6; ++page) EXPECT_EQ(markersOn(run.display(), page), std::set<int>{page + 2});
}

TEST(CommitStep, EnterAtTheFirstCommitStartsPlaybackWithStepOneOnPageOne) {
  MarkEachStep scene{9};
  // The single commit takes poll 1, so poll 2 is the first poll of frame 1: Esc there ends
  // playback after one frame has been shown.
  ProgramRun run = runWith(scene, "1:enter,2:esc");
  EXPECT_EQ(scene.drawnOnPage, std::vector<int>{1});  // nothing after the commit that read Enter
  EXPECT_EQ(run.host->commits, 1u);
  EXPECT_EQ(markersOn(run.display(), 1), std::set<int>{1});
  for (int page = 2; page <= 6; ++page) EXPECT_TRUE(markersOn(run.display(), page).empty());
  EXPECT_EQ(run.host->framePages, std::vector<int>{1});
}

TEST(CommitStep, OtherKeysAreDiscarded) {
  MarkEachStep scene{9};
  ProgramRun run = runWith(scene, "1:esc,2:left,3:right,4:ctrl-break,5:a,10:esc");
  EXPECT_EQ(run.host->commits, 9u);
  EXPECT_EQ(run.host->playbackStarts, 1);
}

// Polls of the eight-step scene: commits take 1 to 8; frame f polls
// 8 + 2f - 1 (first, in PaceFrame) and 8 + 2f (second, after the wait).
std::string firstPoll(int frame) { return std::to_string(8 + 2 * frame - 1); }
// Both formulas count on all eight commits having polled once: frame 1 polls at 9 and 10, frame 3
// at 13 and 14. A scene cut short by Enter needs its own sum.
std::string secondPoll(int frame) { return std::to_string(8 + 2 * frame); }

// A host that looks at nothing until playback begins is spared the copies
// onto the visual page, and must still find there what one that watches
// every step finds.
class PlaybackOnlyHost final : public RecordingHost {
 public:
  PlaybackOnlyHost(const std::string& keys, bool watches) : RecordingHost(keys), watches_(watches) {}
  bool watchesEveryStep() const override { return watches_; }
  bool playbackStarting() override {
    // Page 0 is taken before the first frame is copied over it. Returning false ends the run here,
    // so the key scripts need no key to stop playback.
    visualPageAtPlayback = program().display().page(0);
    return false;
  }
  Page visualPageAtPlayback{};

 private:
  bool watches_;
};

TEST(CommitStep, AHostThatWatchesNoStepFindsTheSameVisualPageWhenPlaybackBegins) {
  // The drawing is run to its end, stopped at the second commit, and stopped in a later round of
  // the frame pages.
  for (const char* keys : {"", "2:enter", "13:enter"}) {
    std::array<Page, 2> seen;
    for (const bool watches : {false, true}) {
      PlaybackOnlyHost host(keys, watches);
      MarkEachStep scene{20};
      host.run(scene);
      seen[watches] = host.visualPageAtPlayback;
    }
    EXPECT_EQ(seen[0], seen[1]) << keys;
    // Two blank pages would be equal as well, so the page must also show something.
    EXPECT_NE(seen[1], Page{}) << keys;
  }
}

TEST(PlayBack, CyclesTheFramePagesFromPageOne) {
  // Enter at poll 36, the second of frame 14, gives two full rounds and two frames more; frame 7
  // goes back to page 1, not to page 0.
  ProgramRun run = runWith(markEachFramePage, secondPoll(14) + ":enter");
  EXPECT_EQ(run.host->framePages, (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2}));
  EXPECT_EQ(run.host->waits.size(), 14u);
  EXPECT_EQ(run.host->endings, 1);
}

TEST(PlayBack, EachPollActsOnItsOwnKeys) {
  struct Case {
    const char* what;
    std::string keys;
    std::size_t frames;  // frames shown before the end
    std::size_t waits;   // waits made
  };
  // A frame is shown, polled, waited for and polled again, so an end at the first poll leaves one
  // wait fewer than frames. The two cases of an ignored key add a later key that does end the run;
  // had the earlier one acted, both counts would be smaller.
  const Case cases[] = {
      {"Enter at a second poll ends after the wait", secondPoll(3) + ":enter", 3, 3},
      {"Esc at a first poll ends before the wait", firstPoll(3) + ":esc", 3, 2},
      {"Enter at a first poll is ignored", firstPoll(2) + ":enter," + firstPoll(5) + ":esc", 5, 4},
      {"Esc at a second poll is ignored", secondPoll(2) + ":esc," + secondPoll(4) + ":enter", 4, 4},
  };
  for (const Case& c : cases) {
    ProgramRun run = runWith(markEachFramePage, c.keys);
    EXPECT_EQ(run.host->framePages.size(), c.frames) << c.what;
    EXPECT_EQ(run.host->waits.size(), c.waits) << c.what;
  }
}

TEST(PlayBack, EnterThatStoppedTheDrawingWasConsumed) {
  MarkEachStep scene{9};
  // Four commits take polls 1 to 4, so frame 6 has its second poll at 16. An Enter left in the
  // buffer would have ended playback at the second poll of frame 1.
  ProgramRun run = runWith(scene, "4:enter," + std::to_string(4 + 2 * 6) + ":enter");
  EXPECT_EQ(run.host->commits, 4u);
  EXPECT_EQ(run.host->framePages.size(), 6u);
}

TEST(PaceFrame, ArrowsAtFirstPollsChangeTheDelay) {
  struct Case {
    const char* what;
    std::string keys;
    std::vector<double> waits;
  };
  auto at = [](std::initializer_list<std::pair<int, const char*>> presses, int endFrame) {
    std::string keys;
    for (const auto& [frame, key] : presses) keys += firstPoll(frame) + ":" + key + ",";
    return keys + secondPoll(endFrame) + ":enter";
  };
  // The first poll acts before the wait of the same frame, so a press at frame 1 already shows in
  // the first wait. Right halves the delay down to a floor of 1 and left doubles it: 23 becomes
  // 11.5, waited as 12 passes, then 5.75 as 6. K and M are tried because their character codes, 75
  // and 77, are also the scan codes of the left and right arrows.
  const Case cases[] = {
      {"right five times, then left three times",
       at({{1, "right"}, {2, "right"}, {3, "right"}, {4, "right"}, {5, "right"}, {6, "left"}, {7, "left"}, {8, "left"}},
          9),
       {12, 6, 3, 2, 1, 2, 4, 8, 8}},
      {"left twice", at({{1, "left"}, {2, "left"}}, 3), {46, 92, 92}},
      {"right at 1 changes nothing",
       at({{1, "right"}, {2, "right"}, {3, "right"}, {4, "right"}, {5, "right"}, {6, "right"}}, 6),
       {12, 6, 3, 2, 1, 1}},
      {"Shift+K and Shift+M are no arrows", at({{1, "K"}, {2, "M"}}, 2), {23, 23}},
      {"arrows at second polls are lost",
       secondPoll(1) + ":left," + secondPoll(2) + ":right," + secondPoll(3) + ":enter",
       {23, 23, 23}},
  };
  for (const Case& c : cases) {
    ProgramRun run = runWith(markEachFramePage, c.keys);
    EXPECT_EQ(run.host->waits, c.waits) << c.what;
  }
}

TEST(PaceFrame, TheDelaySequenceIsExact) {
  std::string keys;
  // Five presses, but six frames: the fifth would take 1.4375 to 0.71875, is held at 1, and is
  // reported only by the sixth frame.
  for (int frame = 1; frame <= 5; ++frame) keys += firstPoll(frame) + ":right,";
  ProgramRun run = runWith(markEachFramePage, keys + secondPoll(6) + ":enter");
  // frameShown reports the delay before the frame's own poll acts.
  EXPECT_EQ(run.host->frameDelays, (std::vector<float>{23, 11.5f, 5.75f, 2.875f, 1.4375f, 1}));
}

TEST(PaceFrame, WaitPassesMatchTheCountDown) {
  // The reference loop stores into a Single on every pass and tests afterwards, so even 0.5 takes
  // one pass and a fraction costs a whole one: 11.5 is down to 0.5 after 11 passes and ends below
  // zero on the 12th.
  auto countDown = [](Single delay) {
    double passes = 0;
    Single t = delay;
    do {
      t = Extended(t) - 1;
      ++passes;
    } while (t > 0);
    return passes;
  };
  const float delays[] = {23, 11.5f, 5.75f, 2.875f, 1.4375f, 1, 2, 4, 46, 0.5f, 16777215.5f, 16777216};
  for (float delay : delays) EXPECT_EQ(waitPassCount(delay), countDown(delay)) << delay;
  EXPECT_EQ(waitPassCount(23), 23);
  EXPECT_EQ(waitPassCount(11.5f), 12);
  EXPECT_EQ(waitPassCount(1.4375f), 2);
  EXPECT_EQ(waitPassCount(1), 1);
  // Beyond 2^24 a Single count-down stalls; the count is the delay itself.
  EXPECT_EQ(waitPassCount(23.0f * 1048576.0f), 24117248.0);
  // The largest finite Single; no loop could count this far, and a double holds the count exactly.
  EXPECT_EQ(waitPassCount(Single::fromBits(0x7F7FFFFF)), static_cast<double>(Single::fromBits(0x7F7FFFFF).value()));
}

TEST(PaceFrame, TheHundredAndTwentyFourthDoublingStopsWithOverflow) {
  std::string keys;
  // More presses than can be used, and an Enter at frame 140 that is not reached unless the
  // overflow fails to come.
  for (int frame = 1; frame <= 130; ++frame) keys += firstPoll(frame) + ":left,";
  keys += secondPoll(140) + ":enter";
  ProgramRun run = runWith(markEachFramePage, keys);
  // 23 is 1.4375 × 2^4, so 123 doublings give 1.4375 × 2^127, which a Single still holds, and the
  // next passes its range. That happens at the first poll of frame 124, before its wait, which
  // leaves 123 waits.
  EXPECT_EQ(run.host->waits.size(), 123u);
  EXPECT_EQ(run.host->waits.back(), 23.0 * std::ldexp(1.0, 123));
  EXPECT_TRUE(std::regex_match(run.host->standardOutput,
                               std::regex("\r\nOverflow in module LATTICE  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << run.host->standardOutput;
  EXPECT_EQ(run.host->endings, 1);
}

// The console rule of the error report: a prompt and one key, only where
// standard input and output are the console.
class InteractiveHost final : public RecordingHost {
 public:
  using RecordingHost::RecordingHost;
  bool consoleIsInteractive() override { return true; }
  void pauseBeforeKey() override { standardOutput += "<pause>"; }
  void awaitKey(TypeAheadBuffer& buffer) override {
    // Looked at before the push below, which plays the key that the prompt waits for.
    bufferWasEmpty = buffer.size() == 0;
    standardOutput += "<key>";
    buffer.push({'x', 0});
  }
  // False until awaitKey has run, so the check on it also fails when no key was awaited.
  bool bufferWasEmpty = false;
};

TEST(RunTimeErrorStop, PromptsForAKeyOnlyOnTheConsole) {
  auto divideByZero = [](Program& program) {
    program.keyboard().buffer().push({'q', 0});  // type-ahead that the report empties
    (void)Single(Extended(program.frameDelay) / 0);
  };
  InteractiveHost host;
  auto program = std::make_unique<Program>(host, divideByZero);
  program->run();
  // regex_match takes the whole output, which fixes the order too: report, blank line, prompt,
  // pause, key, and a line end only after the key.
  EXPECT_TRUE(std::regex_match(host.standardOutput,
                               std::regex("\r\nDivision by zero in module LATTICE  at address [0-9A-F]{4}:[0-9A-F]{4}"
                                          "\r\n\r\nHit any key to return to system<pause><key>\r\n")))
      << host.standardOutput;
  EXPECT_TRUE(host.bufferWasEmpty);
  EXPECT_EQ(host.endings, 1);

  RecordingHost quiet;
  auto again = std::make_unique<Program>(quiet, divideByZero);
  again->run();
  EXPECT_EQ(quiet.standardOutput.find("Hit any key"), std::string::npos);
  EXPECT_EQ(quiet.endings, 1);
}

TEST(RunTimeErrorStop, TheAddressNamesTheFailingOperation) {
  auto divideByZero = [](Program& program) { (void)Single(Extended(program.frameDelay) / 0); };
  // The doubled value still fits an Extended; it is the narrowing to Single that overflows.
  auto overflowStore = [](Program&) { (void)Single(Extended(Single::fromBits(0x7F7FFFFF)) * 2); };
  std::string reports[3];
  // The first scene is run twice to show that the address depends on the operation and not on the
  // run.
  void (*scenes[3])(Program&) = {divideByZero, divideByZero, overflowStore};
  for (int i = 0; i < 3; ++i) {
    RecordingHost host;
    auto program = std::make_unique<Program>(host, scenes[i]);
    program->run();
    // Cut from "address" on, since the names of the two errors differ and would make the reports
    // unequal by themselves. Without a report, find gives npos and substr throws, which fails the
    // test.
    reports[i] = host.standardOutput.substr(host.standardOutput.find("address"));
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_NE(reports[0], reports[2]);
}

}  // namespace
}  // namespace lattice
