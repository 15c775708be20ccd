// Grid index of the view boxes of an edge item's bars and hiding faces,
// kept for one visibility run.
#include <algorithm>
#include <cmath>
#include <vector>

#include "hl_boxindex.h"
#include "hl_filling.h"

namespace kov::hl {

namespace {

// Fewer items than this are run over whole.
constexpr int32_t kFewItems = 32;
// Cells per item of the grid, at most.
constexpr double kCellsPerItem = 1.0;
constexpr int32_t kMaxCellsPerSide = 2048;

struct EdgeIndex {
  const double* points = nullptr;
  bool bars_done = false, hiding_done = false;
  bool bars_ok = false, hiding_ok = false;
  BoxGrid bars, hiding;
  const double* boxes_points = nullptr;
  bool boxes_done = false;
  std::vector<BarBox> boxes;
};

struct RunIndex {
  bool open = false;
  // The index of each edge item of the run, by its number (its word from
  // the first one's, over the item's length).
  std::vector<EdgeIndex> edges;
  int32_t first_word = 0;  // word of the first edge item
  // The entry of the edge item at word `edge_word`, or null for a word
  // that is not the start of an edge item of the run.
  EdgeIndex* entry(int32_t edge_word) {
    const int32_t offset = edge_word - first_word;
    if (offset < 0 || offset % kEdgeItemWords != 0) return nullptr;
    const size_t k = static_cast<size_t>(offset / kEdgeItemWords);
    return k < edges.size() ? &edges[k] : nullptr;
  }
};

RunIndex& run() {
  static RunIndex r;
  return r;
}

inline double lesser(double a, double b) { return b < a ? b : a; }
inline double greater(double a, double b) { return b > a ? b : a; }

}  // namespace

int32_t BoxGrid::cell_x(double x) const {
  const double t = (x - x0_) * sx_;
  if (!(t >= 0.0)) return 0;
  if (t >= nx_) return nx_ - 1;
  return static_cast<int32_t>(t);
}

int32_t BoxGrid::cell_y(double y) const {
  const double t = (y - y0_) * sy_;
  if (!(t >= 0.0)) return 0;
  if (t >= ny_) return ny_ - 1;
  return static_cast<int32_t>(t);
}

bool BoxGrid::build(const std::vector<double>& boxes) {
  const int32_t n = static_cast<int32_t>(boxes.size() / 4);
  double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
  auto valid = [&](int32_t k) {
    const double* b = &boxes[4 * static_cast<size_t>(k)];
    return std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) && std::isfinite(b[3]);
  };
  for (int32_t k = 0; k < n; ++k) {
    if (!valid(k)) continue;
    const double* b = &boxes[4 * static_cast<size_t>(k)];
    lo[0] = lesser(lo[0], b[0]);
    hi[0] = greater(hi[0], b[1]);
    lo[1] = lesser(lo[1], b[2]);
    hi[1] = greater(hi[1], b[3]);
  }
  if (!(lo[0] <= hi[0] && lo[1] <= hi[1])) return false;
  const double wx = hi[0] - lo[0], wy = hi[1] - lo[1];
  if (!std::isfinite(wx) || !std::isfinite(wy)) return false;
  // About one cell per item, shaped like the frame.
  const double cells = kCellsPerItem * n;
  double fx = std::sqrt(cells * (wx > 0 ? wx : 1.0) / (wy > 0 ? wy : 1.0));
  if (wx <= 0) fx = 1;
  else if (wy <= 0) fx = cells;
  nx_ = static_cast<int32_t>(std::clamp(fx, 1.0, static_cast<double>(kMaxCellsPerSide)));
  ny_ = static_cast<int32_t>(std::clamp(cells / nx_, 1.0, static_cast<double>(kMaxCellsPerSide)));
  if (wy <= 0) ny_ = 1;
  x0_ = lo[0];
  y0_ = lo[1];
  sx_ = wx > 0 ? nx_ / wx : 0.0;
  sy_ = wy > 0 ? ny_ / wy : 0.0;
  const size_t ncell = static_cast<size_t>(nx_) * static_cast<size_t>(ny_);
  start_.assign(ncell + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t k = 0; k < n; ++k) {
      if (!valid(k)) continue;
      const double* b = &boxes[4 * static_cast<size_t>(k)];
      const int32_t i0 = cell_x(b[0]), i1 = cell_x(b[1]), j0 = cell_y(b[2]), j1 = cell_y(b[3]);
      for (int32_t j = j0; j <= j1; ++j)
        for (int32_t i = i0; i <= i1; ++i) {
          const size_t c = static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i);
          if (pass == 0) ++start_[c + 1];
          else items_[static_cast<size_t>(start_[c]++)] = k;
        }
    }
    if (pass == 0) {
      for (size_t c = 0; c < ncell; ++c) start_[c + 1] += start_[c];
      items_.assign(static_cast<size_t>(start_[ncell]), 0);
    } else {
      // The fill moved each start to the next cell's: move them back.
      for (size_t c = ncell; c > 0; --c) start_[c] = start_[c - 1];
      start_[0] = 0;
    }
  }
  seen_.assign(static_cast<size_t>(n), 0);
  stamp_ = 0;
  return true;
}

bool BoxGrid::query(double x0, double x1, double y0, double y1, std::vector<int32_t>* out) const {
  out->clear();
  if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
  if (x1 < x0 || y1 < y0) return true;
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    stamp_ = 1;
  }
  const int32_t i0 = cell_x(x0), i1 = cell_x(x1), j0 = cell_y(y0), j1 = cell_y(y1);
  for (int32_t j = j0; j <= j1; ++j)
    for (int32_t i = i0; i <= i1; ++i) {
      const size_t c = static_cast<size_t>(j) * static_cast<size_t>(nx_) + static_cast<size_t>(i);
      for (int32_t q = start_[c]; q < start_[c + 1]; ++q) {
        const int32_t k = items_[static_cast<size_t>(q)];
        if (seen_[static_cast<size_t>(k)] == stamp_) continue;
        seen_[static_cast<size_t>(k)] = stamp_;
        out->push_back(k);
      }
    }
  std::sort(out->begin(), out->end());
  return true;
}

void box_index_open() {
  RunIndex& r = run();
  r.edges.clear();
  r.edges.resize(static_cast<size_t>(std::max(engine().fill[tEdge][kCount] / 11, 0)));
  r.first_word = word_index(edge_item(0));
  r.open = true;
}

void box_index_close() {
  run().open = false;
  run().edges.clear();
}

namespace {
// The index of the edge item at word `edge_word` while a run is open; null
// outside a run or for a word that starts no edge item of it.
EdgeIndex* open_entry(int32_t edge_word) {
  RunIndex& r = run();
  return r.open ? r.entry(edge_word) : nullptr;
}
}  // namespace

const std::vector<BarBox>* bar_boxes(int32_t edge_word, const double* points, const kov::pb::Block& block) {
  EdgeIndex* found = open_entry(edge_word);
  if (found == nullptr) return nullptr;
  EdgeIndex& x = *found;
  if (!x.boxes_done || x.boxes_points != points) {
    x.boxes_done = true;
    x.boxes_points = points;
    const int32_t* edge = wordp(edge_word);
    const int32_t nbars = edge[eBars - 1];
    x.boxes.assign(static_cast<size_t>(std::max(nbars, 0)), BarBox());
    for (int32_t k = 0; k < nbars; ++k) {
      const int32_t other = std::abs(bar_item(edge[eBar0 - 1] + k)[0]);
      if (other < 1 || other > block.nb()) continue;
      x.boxes[static_cast<size_t>(k)] = BarBox(points + 3 * static_cast<std::ptrdiff_t>(block.bar(other, 0) - 1),
                                               points + 3 * static_cast<std::ptrdiff_t>(block.bar(other, 1) - 1), other);
    }
  }
  return &x.boxes;
}

const BoxGrid* bar_grid(int32_t edge_word, const double* points, const kov::pb::Block& block) {
  EdgeIndex* found = open_entry(edge_word);
  if (found == nullptr) return nullptr;
  const int32_t* edge = wordp(edge_word);
  const int32_t nbars = edge[eBars - 1];
  if (nbars < kFewItems) return nullptr;
  EdgeIndex& x = *found;
  if (!x.bars_done || x.points != points) {
    x.bars_done = true;
    x.points = points;
    // The grid over the bars' ends (a bar item naming no bar has no box).
    const std::vector<BarBox>& ends = *bar_boxes(edge_word, points, block);
    std::vector<double> boxes(4 * static_cast<size_t>(nbars), NAN);
    for (int32_t k = 0; k < nbars; ++k) {
      const double* q1 = ends[static_cast<size_t>(k)].q1;
      const double* q2 = ends[static_cast<size_t>(k)].q2;
      if (q1 == nullptr) continue;
      double* b = &boxes[4 * static_cast<size_t>(k)];
      b[0] = lesser(q1[0], q2[0]);
      b[1] = greater(q1[0], q2[0]);
      b[2] = lesser(q1[1], q2[1]);
      b[3] = greater(q1[1], q2[1]);
    }
    x.bars_ok = x.bars.build(boxes);
  }
  return x.bars_ok ? &x.bars : nullptr;
}

const BoxGrid* hiding_grid(int32_t edge_word) {
  RunIndex& r = run();
  if (!r.open) return nullptr;
  const int32_t* edge = wordp(edge_word);
  const int32_t nh = edge[eHfs - 1];
  if (nh < kFewItems) return nullptr;
  EdgeIndex* found = r.entry(edge_word);
  if (found == nullptr) return nullptr;
  EdgeIndex& x = *found;
  if (!x.hiding_done) {
    x.hiding_done = true;
    std::vector<double> boxes(4 * static_cast<size_t>(nh));
    for (int32_t k = 0; k < nh; ++k) {
      const int32_t* h = hiding_face(edge[eHf0 - 1] + k);
      for (int c = 0; c < 4; ++c) boxes[4 * static_cast<size_t>(k) + static_cast<size_t>(c)] = getf(h, hBox + c);
    }
    x.hiding_ok = x.hiding.build(boxes);
  }
  return x.hiding_ok ? &x.hiding : nullptr;
}

}  // namespace kov::hl
