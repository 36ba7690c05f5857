// The titles and the notices of the watched frontends: their figures follow
// the pace and the speed of the run.

#include "frontends/common/hosts/run_words.hpp"

#include <gtest/gtest.h>

#include <string>

#include "scene/scene.hpp"

namespace lattice {
namespace {

// The figure is commits out of the scene's 15120, cut down to a whole percent and not rounded. One
// percent is 151.2 commits, so 151 still reads 0 and 152 reads 1; 15119 is 99.99 % and reads 99,
// so that 100 appears with the last commit alone.
TEST(RunWords, TheDrawingTitleShowsWholePercentOfTheScene) {
  const RunWords words(PaceSettings{});
  struct Case {
    std::uint64_t commits;
    const char* title;
  };
  const Case cases[] = {
      {0, "lattice-cartoon \u2014 drawing 0 %"},      {151, "lattice-cartoon \u2014 drawing 0 %"},  // 0.998 %
      {152, "lattice-cartoon \u2014 drawing 1 %"},    {7560, "lattice-cartoon \u2014 drawing 50 %"},
      {15119, "lattice-cartoon \u2014 drawing 99 %"}, {15120, "lattice-cartoon \u2014 drawing 100 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(words.drawingTitle(c.commits), c.title) << c.commits;
  // Ascii swaps the long dash for a hyphen and leaves the figure as it is.
  EXPECT_EQ(RunWords(PaceSettings{}, TitleCharacters::Ascii).drawingTitle(7560), "lattice-cartoon - drawing 50 %");
}

// The factor shown is speed * 92 / (69 + frameDelay), the delay taken in whole passes: 11.5 counts
// as 12, which gives 92 / 81 = 1.136. At speed 1000 and delay 1 it is 92000 / 70 = 1314.3.
TEST(RunWords, ThePlayingTitleShowsTheSpeedAgainstTheNormalStart) {
  struct Case {
    double speed;
    float frameDelay;
    const char* title;
  };
  // A frame is a copy (69 passes) and the wait: 23 passes at the start.
  const Case cases[] = {
      {1, 23, "lattice-cartoon \u2014 playing, speed \u00d71"},
      {2, 23, "lattice-cartoon \u2014 playing, speed \u00d72"},
      {0.5, 23, "lattice-cartoon \u2014 playing, speed \u00d71/2"},
      {0.25, 23, "lattice-cartoon \u2014 playing, speed \u00d71/4"},
      {1, 11.5, "lattice-cartoon \u2014 playing, speed \u00d71.14"},  // 92 / (69 + 12)
      {1, 1, "lattice-cartoon \u2014 playing, speed \u00d71.31"},     // 92 / 70
      {1, 46, "lattice-cartoon \u2014 playing, speed \u00d70.8"},     // 92 / 115
      {1, 8027, "lattice-cartoon \u2014 playing, speed \u00d71/88"},  // 92 / 8096
      {1000, 1, "lattice-cartoon \u2014 playing, speed \u00d71314"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunWords(PaceSettings{.speed = c.speed}).playingTitle(Single(c.frameDelay)), c.title)
        << c.speed << " " << c.frameDelay;
  // The multiplication sign has to give way as well as the dash, hence a case with both.
  EXPECT_EQ(RunWords(PaceSettings{.speed = 2}, TitleCharacters::Ascii).playingTitle(Single(23.0f)),
            "lattice-cartoon - playing, speed x2");
}

TEST(RunWords, TheStartNoticeGivesTheTimesAtTheRunsPace) {
  struct Case {
    PaceSettings pace;
    // The comma here and the full stop in the next field keep one duration from being found in
    // place of the other.
    const char* firstMarks;
    const char* whole;
  };
  // The first marks come with commit 644, after 643 copies of 19 ms.
  const Case cases[] = {
      {PaceSettings{}, "appear after about 12 s,", "takes about 4 min 47 s."},
      {PaceSettings{.speed = 4}, "appear after about 3 s,", "takes about 1 min 12 s."},
      {PaceSettings{.speed = 0.5}, "appear after about 24 s,", "takes about 9 min 35 s."},
      {PaceSettings{.speed = 100}, "appear within a second,", "takes about 3 s."},
      {PaceSettings{.fastDrawing = true}, "appear within a second,", "is done within a second."},
  };
  for (const Case& c : cases) {
    const std::string notice = RunWords(c.pace).startNotice();
    EXPECT_NE(notice.find(c.firstMarks), std::string::npos) << notice;
    EXPECT_NE(notice.find(c.whole), std::string::npos) << notice;
    EXPECT_NE(notice.find("Enter plays what is drawn so far."), std::string::npos) << notice;
  }
  EXPECT_NE(RunWords(PaceSettings{}).emptyPlaybackNotice().find("empty"), std::string::npos);
}

TEST(RunWords, DurationsReadAsMinutesAndSeconds) {
  // Seconds are rounded before they are split: 287.28 becomes 287, or 4 * 60 + 47. A zero seconds
  // part is left out, as at 60.
  const std::pair<double, const char*> cases[] = {
      {0, "within a second"}, {0.49, "within a second"},    {12.217, "about 12 s"},
      {60, "about 1 min"},    {287.28, "about 4 min 47 s"},
  };
  for (const auto& [seconds, words] : cases) EXPECT_EQ(durationWords(seconds), words) << seconds;
}

TEST(RunWords, SpeedsReadWithThreeFiguresOrAsWholeFractions) {
  // A fraction needs a whole reciprocal: 0.8 is 1/1.25 and stays decimal. Three figures never cut
  // the whole part, so 1314.28 keeps four digits.
  const std::pair<double, const char*> cases[] = {
      {1, "1"},          {2, "2"},       {23, "23"},       {11.5, "11.5"},       {1.13580, "1.14"},
      {0.8, "0.8"},      {0.25, "1/4"},  {1.0 / 3, "1/3"}, {0.00597, "0.00597"}, {0.0059701, "0.00597"},
      {1314.28, "1314"}, {99.96, "100"}, {0.999, "0.999"},
  };
  for (const auto& [factor, words] : cases) EXPECT_EQ(speedWords(factor), words) << factor;
}

TEST(RunWords, ABlackPageIsOneWithNothingLit) {
  Page page{};
  EXPECT_TRUE(pageIsBlack(page));
  // The last byte is the one lit, so a scan that stops short would still call the page black.
  page[kPageBytes - 1] = 3;
  EXPECT_FALSE(pageIsBlack(page));
}

}  // namespace
}  // namespace lattice
