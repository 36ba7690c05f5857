#pragma once
// Where the 320 x 200 picture sits in a terminal of a given size. A character
// cell shows two pixels, one above the other (half blocks), or one (a
// coloured space, where the character set has no half blocks). The cell's
// shape is the terminal's where it says its size in pixels, else twice as
// tall as wide. The picture keeps the 4:3 shape of the monitor it was made
// for (each pixel 1.2 times as tall as wide) and is centred.
//
// It grows with the terminal up to kLargestPictureWidth half cells across
// (320 x 240 half cells, 320 x 120 cells, where every pixel has a half cell
// of its own), and stays at that size, centred, in a larger terminal: a
// larger picture would show nothing more, and what it costs (memory, the
// work of each frame, the bytes sent) would grow with the terminal without
// bound. Its height is bounded likewise, by 240 parts (cells or half cells),
// whatever shape the terminal says its cells have: a cell claimed a thousand
// times as wide as tall would otherwise make the picture a thousand times as
// tall as the terminal is wide.

namespace lattice {

inline constexpr int kLargestPictureWidth = 320;
inline constexpr int kLargestPictureHeight = 240;

// A character cell: its size in pixels (or only their ratio) and the
// pixels of the picture it shows one above the other.
struct CellShape {
  int width = 1;
  int height = 2;
  int parts = 2;  // 2: half blocks, 1: a coloured space
};

struct PictureLayout {
  int columns = 0;  // the terminal's size in cells
  int rows = 0;
  int left = 0;  // the picture's first cell column and row, from 0
  int top = 0;
  int width = 0;   // the picture in half cells: width columns ...
  int height = 0;  // ... by height half-cell rows
  int parts = 2;   // half cells a cell, one above the other
  int cellRows() const { return (height + parts - 1) / parts; }
};

PictureLayout layoutPicture(int columns, int rows, CellShape shape = {});

}  // namespace lattice
