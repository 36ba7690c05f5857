// The pace's figures where they are written out by hand, in the notes of
// docs/ and the manual page, and where --help derives them:
// each figure is worked out here from the pace's constants, so a change of
// the pace that leaves a document behind, or a figure edited by hand, fails.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "frontends/common/hosts/pace.hpp"
#include "frontends/export/export.hpp"
#include "scene/scene.hpp"
#include "support/command.hpp"

namespace lattice {
namespace {

using testing::readFile;
using testing::runLattice;

// The text with the markup that can split a phrase taken out: Markdown code
// quotes, roff's unbreakable spaces and multiplication signs, and line
// breaks and runs of spaces made one space.
std::string flowingText(std::string text) {
  text = std::regex_replace(text, std::regex("`"), "");
  text = std::regex_replace(text, std::regex(R"(\\~)"), " ");
  text = std::regex_replace(text, std::regex(R"(\\\(mu)"), "×");
  return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

std::string rounded(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The figures, from the pace's constants.
struct Figures {
  double copyMs = Pace::kPageCopySeconds * 1000;
  double frameMs = Pace::kStartingFrameSeconds * 1000;
  std::string copy = rounded(copyMs, 0) + " ms";
  std::string frame = rounded(frameMs, 1) + " ms";
  std::string framesPerSecond = rounded(1000 / frameMs, 1);
  std::string stepsPerSecond = rounded(1000 / copyMs, 0);
  std::string stepsPerSecondExactly = rounded(1000 / copyMs, 1);
  std::string stepsAtDoubleSpeed = rounded(2000 / copyMs, 0);
  std::string passesPerCopy = rounded(Pace::kWaitPassesPerPageCopy, 0);
  std::string startingDelay = rounded(kStartingFrameDelay, 0);
  std::string buildUp = minutesAndSeconds(Pace::kBuildUpSeconds);
  std::string firstMarks = rounded(Pace::kFirstMarkSeconds, 0) + " seconds";
  std::string buildFrames = rounded(ExportSettings().every * copyMs / 1000, 2) + " s";
  // The frame time as a fraction of milliseconds with a small denominator
  // (76/3), and the frame rate as the fraction it is the inverse of.
  long frameThirds = std::lround(frameMs * 3);
  std::string frameFraction = std::to_string(frameThirds) + "/3 ms";
  std::string rateFraction = fraction(3000, frameThirds);
  std::string rateToTwoPlaces = rounded(3000.0 / static_cast<double>(frameThirds), 2);

  static std::string minutesAndSeconds(double seconds) {
    const long whole = std::lround(seconds);
    return std::to_string(whole / 60) + " minutes " + std::to_string(whole % 60) + " seconds";
  }
  static std::string fraction(long numerator, long denominator) {
    const long common = std::gcd(numerator, denominator);
    return std::to_string(numerator / common) + "/" + std::to_string(denominator / common);
  }
};

struct Phrase {
  // A file of the source ("docs/window.md", "README.md"), "manual" or
  // "--help".
  std::string where;
  std::string text;
};

std::vector<Phrase> phrases() {
  const Figures f;
  // The scene's commits as prose writes them, with a thousands comma.
  std::string steps = std::to_string(kSceneCommits);
  for (auto at = static_cast<std::ptrdiff_t>(steps.size()) - 3; at > 0; at -= 3) steps.insert(steps.begin() + at, ',');
  return {
      {"docs/window.md", "A page copy onto the visible page costs " + f.copy + " and a pass of the playback wait a " +
                             f.passesPerCopy + "th of that"},
      {"docs/window.md", "the build-up of " + steps + " steps takes about " + f.buildUp + " and animates at " +
                             f.stepsPerSecond + " steps a second"},
      {"docs/window.md", "playback at the starting frameDelay of " + f.startingDelay + " runs at about " +
                             f.framesPerSecond + " frames a second with the copy taking three quarters of each frame"},
      {"docs/figures.md", "(frameDelay " + f.startingDelay + ", " + f.framesPerSecond + " frames a second)"},
      {"docs/terminal.md", "At the starting pace of " + f.framesPerSecond + " frames a second"},
      {"docs/web.md",
       "the build-up makes " + f.stepsPerSecond + " steps a second (" + f.stepsAtDoubleSpeed + " with #speed=2)"},
      {"docs/export.md", "the frame time of the starting pace, " + f.frame + " (" + f.frameFraction + ")"},
      {"docs/export.md",
       "The frame rate is constant and exact: " + f.rateFraction + " frames a second (" + f.rateToTwoPlaces + ")"},
      {"docs/export.md", "one frame every K commits (--every K, default " + std::to_string(ExportSettings().every) +
                             ") of " + f.copy + " each"},
      {"docs/export.md", "one frame every K × " + f.copy + " (" + f.buildFrames +
                             " by default; --every 1 gives the full " + f.stepsPerSecondExactly + " frames a second)"},
      {"manual", steps + " steps, about " + f.buildUp + " at the normal pace"},
      {"manual", "the picture stays black until the first marks appear, after about " + f.firstMarks},
      {"README.md",
       "The drawing takes about " + f.buildUp + ", and its first marks appear only after about " + f.firstMarks},
      {"packaging/windows/README.txt.in",
       "The drawing takes about " + f.buildUp + ", and its first marks appear only after about " + f.firstMarks},
      {"--help", "the picture stays black until the first marks appear, after about " + f.firstMarks +
                     "; the whole drawing takes about " + f.buildUp},
      {"manual", f.frame + " a frame (" + f.framesPerSecond + " frames a second)"},
      {"manual", "exactly " + f.rateFraction + " frames a second"},
      {"manual", f.copy + " a drawing step"},
      {"--help", "the six frame pages, " + f.frame + " each"},
      {"--help", f.copy + " a commit"},
      {"--help", "at 1 a drawing step takes " + f.copy + ", the drawing about " + f.buildUp + ", and playback shows " +
                     f.framesPerSecond + " frames a second"},
  };
}

TEST(PaceFigures, TheDocumentsQuoteThePace) {
  // "Three quarters" above: the copy's share of a frame at the start.
  EXPECT_DOUBLE_EQ(Pace::kPageCopySeconds / Pace::kStartingFrameSeconds, 0.75);
  const auto help = runLattice({"--help"});
  ASSERT_EQ(help.status, 0);
  std::map<std::string, std::string> documents = {
      {"manual", flowingText(readFile(LATTICE_MAN_PAGE))},
      {"--help", flowingText(help.standardOutput)},
  };
  for (const Phrase& phrase : phrases()) {
    if (!documents.contains(phrase.where))
      documents[phrase.where] = flowingText(readFile(std::string(LATTICE_SOURCE_DIR "/") + phrase.where));
    EXPECT_NE(documents.at(phrase.where).find(phrase.text), std::string::npos)
        << phrase.where << " lacks: " << phrase.text;
  }
}

TEST(PaceFigures, TheMarkupIsTakenOutOfThePhrases) {
  EXPECT_EQ(flowingText("at the starting `frameDelay`\nof 23"), "at the starting frameDelay of 23");
  EXPECT_EQ(flowingText("19\\~ms a drawing\n.IR K \\(mu19"), "19 ms a drawing .IR K ×19");
}

}  // namespace
}  // namespace lattice
