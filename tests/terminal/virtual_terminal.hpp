#pragma once
// A small terminal for the tests: it understands just what the picture
// sends (cursor positioning and forward moves, SGR colours in the 24-bit,
// 256- and 16-colour forms, clear screen, spaces and braille patterns) and
// fails the test on anything else. Each cell ends up with its background,
// its lit braille dots and their colour.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace lattice::testing {

struct Colour {
  int red = -1, green = -1, blue = -1;  // -1: the terminal's default
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Cell {
  Colour background;
  int dots = 0;       // braille bits, 0 for a space (or an empty pattern)
  Colour foreground;  // of the dots, where there are any
  // What the cell looks like: a foreground without dots shows nowhere.
  friend bool operator==(const Cell& a, const Cell& b) {
    return a.background == b.background && a.dots == b.dots && (a.dots == 0 || a.foreground == b.foreground);
  }
};

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  const Cell& cell(int column, int row) const { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }

  void feed(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = i + 2;
        while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
        ASSERT_LT(end, bytes.size());
        control(std::string(bytes.substr(i + 2, end - i - 2)), bytes[end]);
        i = end + 1;
      } else if (bytes[i] == ' ') {
        put(Cell{background_, 0, foreground_});
        i += 1;
      } else {
        // U+2800 to U+28FF: E2, A0 to A3, 80 to BF.
        ASSERT_LE(i + 3, bytes.size());
        const auto lead = static_cast<unsigned char>(bytes[i]), middle = static_cast<unsigned char>(bytes[i + 1]),
                   last = static_cast<unsigned char>(bytes[i + 2]);
        ASSERT_TRUE(lead == 0xE2 && (middle & 0xFC) == 0xA0 && (last & 0xC0) == 0x80)
            << "not a braille pattern at byte " << i;
        put(Cell{background_, (middle & 3) << 6 | (last & 0x3F), foreground_});
        i += 3;
      }
    }
  }

 private:
  static std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> values;
    std::size_t start = 0;
    // The test is <= so that an empty string still gives one 0, and "5;" gives 5 and 0. control()
    // relies on this when it reads values[0] without a size check.
    while (start <= parameters.size()) {
      const std::size_t semicolon = parameters.find(';', start);
      const std::string part =
          parameters.substr(start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
      values.push_back(part.empty() ? 0 : std::stoi(part));
      if (semicolon == std::string::npos) break;
      start = semicolon + 1;
    }
    return values;
  }

  // The 1000 here and the 2000 for 256-colour indices in sgr() keep the three colour forms apart,
  // so index 1 never equals a 24-bit colour with red 1.
  static Colour basic(int index) {
    // Any distinct rendition will do; the tests compare against the same.
    return Colour{1000 + index, 0, 0};
  }

  void control(const std::string& parameters, char final) {
    const std::vector<int> values = numbers(parameters);
    switch (final) {
      case 'H':
        row_ = (values.size() > 0 && values[0] > 0 ? values[0] : 1) - 1;
        column_ = (values.size() > 1 && values[1] > 0 ? values[1] : 1) - 1;
        break;
      case 'C':
        column_ += values[0] > 0 ? values[0] : 1;
        break;
      case 'J':
        ASSERT_EQ(values[0], 2);
        for (Cell& cell : cells_) cell = Cell{background_, 0, foreground_};
        break;
      case 'm':
        sgr(values);
        break;
      default:
        FAIL() << "unexpected control " << parameters << final;
    }
  }

  void sgr(const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int v = values[i];
      if (v == 0) {
        foreground_ = background_ = Colour{};
      } else if ((v == 38 || v == 48) && i + 1 < values.size() && values[i + 1] == 2) {
        ASSERT_LT(i + 4, values.size());
        (v == 38 ? foreground_ : background_) = Colour{values[i + 2], values[i + 3], values[i + 4]};
        // Skips the mode and the three components, and the loop steps past the 38 or 48 itself. In
        // 38;2;255;0;0;48;5;17 the next value looked at is the 48, not a component taken for a
        // code.
        i += 4;
      } else if ((v == 38 || v == 48) && i + 1 < values.size() && values[i + 1] == 5) {
        ASSERT_LT(i + 2, values.size());
        (v == 38 ? foreground_ : background_) = Colour{2000 + values[i + 2], 0, 0};
        i += 2;
      } else if (v >= 30 && v <= 37) {
        foreground_ = basic(v - 30);
      } else if (v >= 90 && v <= 97) {
        foreground_ = basic(v - 90 + 8);
      } else if (v >= 40 && v <= 47) {
        background_ = basic(v - 40);
      } else if (v >= 100 && v <= 107) {
        background_ = basic(v - 100 + 8);
      } else {
        FAIL() << "unexpected SGR " << v;
      }
    }
  }

  void put(Cell cell) {
    ASSERT_GE(row_, 0);
    ASSERT_LT(row_, rows_);
    ASSERT_GE(column_, 0);
    ASSERT_LT(column_, columns_) << "write past the right edge";
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = cell;
    if (column_ + 1 < columns_)
      ++column_;
    else
      column_ = columns_;  // pending wrap: any further write without a move fails
  }

  int columns_, rows_;
  std::vector<Cell> cells_;
  int column_ = 0, row_ = 0;
  Colour foreground_, background_;
};

}  // namespace lattice::testing
