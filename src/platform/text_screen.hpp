#pragma once
// The text screen the program starts from and returns to. A frontend that
// has a terminal implements it; a run without one uses NoTextScreen.

#include <string_view>

namespace lattice {

class TextScreen {
 public:
  virtual ~TextScreen() = default;
  // Writes the text and ends the line.
  virtual void printLine(std::string_view text) = 0;
  // Blanks the screen and puts the cursor at the top left.
  virtual void clear() = 0;
};

class NoTextScreen final : public TextScreen {
 public:
  void printLine(std::string_view) override {}
  void clear() override {}
};

}  // namespace lattice
