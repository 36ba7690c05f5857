#include "support/exported_pages.hpp"

#include <cmath>
#include <sstream>

#include "support/command.hpp"

namespace lattice::testing {

const std::array<Colour, 16> kRgbiPalette = {{
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},    {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

std::vector<std::string> dumpPages(const std::string& keys) {
  ScratchDirectory dir;
  std::vector<std::string> arguments = {"--headless", "--dump-pages", dir.path("pages.bin")};
  if (!keys.empty()) arguments.insert(arguments.end(), {"--keys", keys});
  const CommandResult result = runLattice(arguments);
  const std::string bytes = readFile(dir.path("pages.bin"));
  std::vector<std::string> pages;
  if (result.status != 0 || bytes.size() != 8 * 64000) return pages;
  for (std::size_t page = 0; page < 8; ++page) pages.push_back(bytes.substr(page * 64000, 64000));
  return pages;
}

::testing::AssertionResult showsPage(const Picture& picture, const std::string& page, int scale) {
  const int width = 320 * scale, height = scale == 1 ? 200 : 240 * scale;
  if (picture.width != width || picture.height != height)
    return ::testing::AssertionFailure() << "picture is " << picture.width << "x" << picture.height << ", expected "
                                         << width << "x" << height;
  if (page.size() != 64000) return ::testing::AssertionFailure() << "no page to compare with";
  long mismatches = 0;
  std::ostringstream first;
  for (int y = 0; y < height; ++y) {
    // Output row y spans page rows y * 200 / height to (y + 1) * 200 / height;
    // its centre falls in this one.
    const int row = static_cast<int>(std::floor((y + 0.5) * 200.0 / height));
    for (int x = 0; x < width; ++x) {
      const int attribute = static_cast<unsigned char>(page[static_cast<std::size_t>(row * 320 + x / scale)]);
      if (picture.at(x, y) == kRgbiPalette.at(static_cast<std::size_t>(attribute))) continue;
      if (mismatches++ == 0)
        first << "(" << x << ", " << y << ") should show attribute " << attribute << " of page row " << row;
    }
  }
  if (mismatches == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << mismatches << " pixels differ, the first at " << first.str();
}

}  // namespace lattice::testing
