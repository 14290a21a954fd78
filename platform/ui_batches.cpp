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
  levels_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) * static_cast<std::size_t>(programs_),
                 0);
  quadLevels_.resize(quads.size());
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const Quad& q = quads[i];
    const auto [cx0, cy0, cx1, cy1] = CellsOf(q);
    const auto at = [&](int x, int y) {
      return &levels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(x)) *
                      static_cast<std::size_t>(programs_)];
    };
    int level = 0;
    for (int y = cy0; y <= cy1; ++y)
      for (int x = cx0; x <= cx1; ++x) {
        const int* cell = at(x, y);
        for (int p = 0; p < programs_; ++p)
          if (cell[p] > 0) level = std::max(level, p == q.program ? cell[p] - 1 : cell[p]);
      }
    for (int y = cy0; y <= cy1; ++y)
      for (int x = cx0; x <= cx1; ++x) {
        int& mark = at(x, y)[q.program];
        mark = std::max(mark, level + 1);
      }
    quadLevels_[i] = level;
  }
  // Level by level (a stable sort by level), each level's programs starting with the one the
  // last run has, so that it goes on.
  byLevel_.resize(quads.size());
  for (std::size_t i = 0; i < quads.size(); ++i) byLevel_[i] = i;
  std::stable_sort(byLevel_.begin(), byLevel_.end(),
                   [&](std::size_t a, std::size_t b) { return quadLevels_[a] < quadLevels_[b]; });
  const std::size_t firstRun = runs.size();
  const auto put = [&](std::size_t quad) {
    order.push_back(quad);
    if (runs.size() > firstRun && runs.back().program == quads[quad].program)
      ++runs.back().count;
    else
      runs.push_back({quads[quad].program, 1});
  };
  for (std::size_t begin = 0; begin < byLevel_.size();) {
    std::size_t end = begin;
    while (end < byLevel_.size() && quadLevels_[byLevel_[end]] == quadLevels_[byLevel_[begin]]) ++end;
    const int first = runs.size() > firstRun ? runs.back().program : 0;
    for (int k = 0; k < programs_; ++k) {
      const int program = (first + k) % programs_;
      for (std::size_t i = begin; i < end; ++i)
        if (quads[byLevel_[i]].program == program) put(byLevel_[i]);
    }
    begin = end;
  }
}

}  // namespace platform
