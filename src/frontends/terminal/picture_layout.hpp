#pragma once
// Where the 320 x 200 picture sits in a terminal of a given size. A character
// cell shows parts of the picture: 2 x 4 dots (a braille pattern), or one (a
// coloured space, where the character set has no braille), or two, one above
// the other. The cell's shape is the terminal's where it says its size in
// pixels, else twice as tall as wide. The picture keeps the 4:3 shape of the
// monitor it was made for (each pixel 1.2 times as tall as wide) and is
// centred.
//
// It grows with the terminal up to kLargestPictureWidth parts across (320 x
// 240 parts, where every pixel has a part of its own), and stays at that
// size, centred, in a larger terminal: a larger picture would show nothing
// more, and what it costs (memory, the work of each frame, the bytes sent)
// would grow with the terminal without bound. Its height is bounded likewise,
// by 240 parts, whatever shape the terminal says its cells have: a cell
// claimed a thousand times as wide as tall would otherwise make the picture a
// thousand times as tall as the terminal is wide.

namespace lattice {

inline constexpr int kLargestPictureWidth = 320;
inline constexpr int kLargestPictureHeight = 240;

// A character cell: its size in pixels (or only their ratio) and the parts
// of the picture it shows, one above the other and side by side.
struct CellShape {
  int width = 1;
  int height = 2;
  int parts = 2;   // down: 4 braille dots, 1 coloured space
  int across = 1;  // 2 braille dots, 1 coloured space
};

struct PictureLayout {
  int columns = 0;  // the terminal's size in cells
  int rows = 0;
  int left = 0;  // the picture's first cell column and row, from 0
  int top = 0;
  int width = 0;   // the picture in cells: width columns ...
  int height = 0;  // ... by height rows of parts
  int parts = 2;   // parts a cell, one above the other
  int across = 1;  // parts a cell, side by side
  int partColumns() const { return width * across; }
  int cellRows() const { return (height + parts - 1) / parts; }
};

PictureLayout layoutPicture(int columns, int rows, CellShape shape = {});

}  // namespace lattice
