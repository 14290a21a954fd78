#include "platform/ui_batches.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The cell of `count` along an axis that holds coordinate `v` (points), the edge ones for
// anything beyond them.
int CellOf(float v, float cell, int count) {
  const float c = v / cell;
  if (!(c >= 0)) return 0;  // also not a number
  if (c >= static_cast<float>(count - 1)) return count - 1;
  return static_cast<int>(c);
}

int CellCount(float length, float cell) { return std::max(1, static_cast<int>(std::ceil(length / cell))); }

}  // namespace

UiBatches::UiBatches(int programs, float width, float height)
    : programs_(programs), columns_(CellCount(width, kCell)), rows_(CellCount(height, kCell)) {}

UiBatches::Cells UiBatches::CellsOf(const Quad& q) const {
  return {CellOf(q.x0, kCell, columns_), CellOf(q.y0, kCell, rows_), CellOf(q.x1, kCell, columns_),
          CellOf(q.y1, kCell, rows_)};
}

void UiBatches::Order(const std::vector<Quad>& quads, std::vector<std::size_t>& order, std::vector<Run>& runs) {
  cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Cell{});
  quadLevels_.resize(quads.size());
  int levels = 0;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const Quad& q = quads[i];
    const auto [cx0, cy0, cx1, cy1] = CellsOf(q);
    const std::uint64_t own = std::uint64_t{1} << q.program;
    const auto at = [&](int x, int y) -> Cell& {
      return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)];
    };
    int level = 0;
    for (int y = cy0; y <= cy1; ++y)
      for (int x = cx0; x <= cx1; ++x)
        if (const Cell& cell = at(x, y); cell.top > 0) level = std::max(level, cell.programs & ~own ? cell.top : cell.top - 1);
    // The quad's level is at least each cell's top less one, so it tops every cell it covers.
    for (int y = cy0; y <= cy1; ++y)
      for (int x = cx0; x <= cx1; ++x) {
        Cell& cell = at(x, y);
        if (level + 1 > cell.top)
          cell = {level + 1, own};
        else
          cell.programs |= own;
      }
    quadLevels_[i] = level;
    levels = std::max(levels, level + 1);
  }
  // Sorted by level and program, each in the given order (counted, then placed).
  const auto key = [&](std::size_t i) {
    return static_cast<std::size_t>(quadLevels_[i]) * static_cast<std::size_t>(programs_) +
           static_cast<std::size_t>(quads[i].program);
  };
  starts_.assign(static_cast<std::size_t>(levels) * static_cast<std::size_t>(programs_) + 1, 0);
  for (std::size_t i = 0; i < quads.size(); ++i) ++starts_[key(i) + 1];
  for (std::size_t k = 1; k < starts_.size(); ++k) starts_[k] += starts_[k - 1];
  sorted_.resize(quads.size());
  for (std::size_t i = 0; i < quads.size(); ++i) sorted_[starts_[key(i)]++] = i;
  // Each key's start went past its quads; the previous key's end is its start.
  for (std::size_t k = starts_.size() - 1; k > 0; --k) starts_[k] = starts_[k - 1];
  starts_[0] = 0;
  // Level by level, each level's programs starting with the one the last run has, so that it
  // goes on.
  const std::size_t firstRun = runs.size();
  for (int level = 0; level < levels; ++level) {
    const int first = runs.size() > firstRun ? runs.back().program : 0;
    for (int k = 0; k < programs_; ++k) {
      const int program = (first + k) % programs_;
      const std::size_t bucket = static_cast<std::size_t>(level) * static_cast<std::size_t>(programs_) +
                                 static_cast<std::size_t>(program);
      const std::size_t begin = starts_[bucket], end = starts_[bucket + 1];
      if (begin == end) continue;
      for (std::size_t j = begin; j < end; ++j) order.push_back(sorted_[j]);
      if (runs.size() > firstRun && runs.back().program == program)
        runs.back().count += end - begin;
      else
        runs.push_back({program, end - begin});
    }
  }
}

}  // namespace platform
