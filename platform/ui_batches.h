// The drawing order of the interface's quads: as few runs of one program as the picture allows.
// A software rasteriser pays dearly for every change of program between two draws, while the
// interface alternates its programs quad by quad (a button's shapes, then its caption's glyphs,
// then the next button's shapes). A quad may be drawn before quads that came earlier when it
// overlaps none of them, so each goes to the earliest run it can join: one level past the last
// quad of another program it overlaps, at the level of the last of its own program it
// overlaps. Runs are drawn level by level; within a level, quads of different programs never
// overlap, and quads of one program keep their order. Overlaps are judged on a grid of cells
// (two quads in one cell count as overlapping), which can only add levels, never lose one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class UiBatches {
 public:
  // A quad's bounding box in screen points, and the program it is drawn with (0 to programs-1,
  // at most 64 programs).
  struct Quad {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int program = 0;
  };
  // A run of quads of one program, in the order Order puts them.
  struct Run {
    int program = 0;
    std::size_t count = 0;
  };

  // `programs` programs on a screen of `width` x `height` points (quads outside it count as
  // lying on its edge).
  UiBatches(int programs, float width, float height);

  // The cells of the grid a quad covers (first and last column and row). The order depends on
  // nothing else of a quad's box: quads that keep their programs and cells keep their order.
  struct Cells {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const Cells&) const = default;
  };
  [[nodiscard]] Cells CellsOf(const Quad& quad) const;

  // Appends the quads' indices in drawing order to `order`, and their runs to `runs`.
  void Order(const std::vector<Quad>& quads, std::vector<std::size_t>& order, std::vector<Run>& runs);

 private:
  static constexpr float kCell = 32;  // points
  // What a cell holds of the quads ordered so far: one more than the highest level of its quads
  // (0: none), and the programs of those at that level. A quad that comes to a cell goes over
  // its top quads: at the same level when they are all of its own program, one past it
  // otherwise; so that is all a cell needs to keep.
  struct Cell {
    int top = 0;
    std::uint64_t programs = 0;
  };
  int programs_, columns_, rows_;
  std::vector<Cell> cells_;
  std::vector<int> quadLevels_;
  // The quads sorted by level, then program (each in its given order), and where each level's
  // quads of a program start among them.
  std::vector<std::size_t> sorted_;
  std::vector<std::size_t> starts_;
};

}  // namespace platform
