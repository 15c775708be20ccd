// Connected parts of a set of elements: components of a graph found by a
// depth-first walk through a neighbour routine, and groups of elements
// joined by link records of a plain array.
#include <algorithm>

#include "kov/lxsyscomd.h"
#include "kovlxmaths.h"
#include "kovlxsystem.h"
#include "kov/legacy.h"

namespace {

// Finds which elements hang together, for graphs and for plain link records. cpcnx1 labels all
// that can be reached from one vertex, using a stack and a neighbour routine; ygicnb calls it
// repeatedly to count the components, and ygicsc calls it once to list the component of a vertex.
// Labels and the running component number pass from call to call, so both must be kept between
// calls. flafc3 stands apart and does its own walk over arrays given by the caller. Failures leave
// a code in the status and trace the step reached.
int32_t report(int32_t* status, int32_t code, int32_t step, const char* tag) {
  *status = code;
  bftier(&step, tag, 7);
  return 1;
}

// n 4-byte integers: a static area of 100 when n <= 100, else a work table
// of type 2 placed against `dynar` and released with the object.
class Ints {
 public:
  explicit Ints(int32_t* area) : area_(area) {}
  // A copy would release the same work table a second time.
  Ints(const Ints&) = delete;
  Ints& operator=(const Ints&) = delete;
  ~Ints() {
    if (handle_ != 0) detes(&handle_);
  }
  // False when memory fails.
  bool open(int32_t n) {
    // The contents are not cleared, so whoever uses the area must set it before reading. A static
    // area also serves one user at a time.
    if (n <= 100) {
      p_ = area_;
      return true;
    }
    int32_t type = 2, index = 0;
    if (altes(dynar, &type, &n, &index, &handle_) != 0) return false;
    // The table is a block of the window's arena, reached from its index.
    p_ = reinterpret_cast<int32_t*>(kov::at_elements(dynar, 4 * (static_cast<std::ptrdiff_t>(index) - 1)));
    return true;
  }
  int32_t* data() { return p_; }

 private:
  int32_t* area_;
  int32_t* p_ = nullptr;
  int32_t handle_ = 0;
};

// The areas are separate because ygicnb and ygicsc keep their labels in one while cpcnx1 works in
// another.
int32_t stack_area[100];
int32_t ygicnb_area[100];
int32_t ygicsc_area[100];

// Ends of a vertex's neighbours.
bool last_neighbour(int32_t s) { return s == 4759 || s == 4761 || s == 4762; }

}  // namespace

// On entry component is the number of components already labelled; on success the new one carries
// that number plus 1, and count is its size. The labels of earlier calls must be passed back
// unchanged.
int32_t cpcnx1(const int32_t* graph, const int32_t* start, const int32_t* stop, kov_graph_neighbour neighbour,
               int32_t* count, int32_t* component, int32_t* labels, int32_t* status) {
  static const char kTag[] = "CPCNX1;";
  *status = 0;
  int32_t nv = 0, s = 0;
  if (ygrsom(graph, &nv, &s) != 0) return report(status, 4767, 2, kTag);
  const int32_t v0 = *start, c0 = *component;
  if (v0 < 1 || v0 > nv) return report(status, 4757, 3, kTag);
  if (c0 < 0 || c0 > nv) return report(status, 4767, 4, kTag);
  // Only the first call of a series clears the labels; later calls rely on them to stay out of
  // finished components.
  if (c0 == 0) std::fill(labels, labels + nv, 0);
  const int32_t c = c0 + 1;
  *component = c;
  // Room for nv is enough, because a vertex is labelled when it is pushed and so enters the stack
  // only once.
  Ints work(stack_area);
  if (!work.open(nv)) return report(status, 36, 5, kTag);
  int32_t* stack = work.data();
  int32_t depth = 0, n = 1;
  stack[depth++] = v0;
  labels[v0 - 1] = c;
  while (depth > 0) {
    const int32_t x = stack[--depth];
    for (int32_t k = 1;; ++k) {
      int32_t y = 0, other = 0, st = 0;
      neighbour(graph, &x, &k, &y, &other, &st);
      if (st != 0) {
        // The neighbour routine marks the end of a list by one of these codes; ygrsvs gives 4759
        // once k exceeds the degree. Other codes are real failures.
        if (last_neighbour(st)) break;
        *count = n;
        return report(status, 4767, 7, kTag);
      }
      // A neighbour routine must answer vertices of the graph.
      if (y < 1 || y > nv) {
        *count = n;
        return report(status, 4757, 8, kTag);
      }
      if (labels[y - 1] == 0) {
        labels[y - 1] = c;
        stack[depth++] = y;
        ++n;
      }
      // Cuts short the neighbours of x only; the walk goes on with the stack. A stop of 0 never
      // matches, as vertices start at 1.
      if (y == *stop) break;
    }
  }
  *count = n;
  return 0;
}

// Entering with -1 in stack asks for the count alone. Otherwise the stack receives the lowest
// vertex of each component: five vertices with edges 1-3 and 2-5 give 1, 2, 4 and a count of 3.
int32_t ygicnb(const int32_t* graph, int32_t* count, int32_t* stack, int32_t* status) {
  static const char kTag[] = "YGICNB;";
  *status = 0;
  // Must be read before the next statement overwrites the request.
  const bool wanted = *stack != -1;
  *stack = 0;
  const int32_t four = 4;
  if (wanted && inipil(&four, stack) != 0) {
    *stack = 0;
    return report(status, 4767, 1, kTag);
  }
  // The stack is released on failure, so the caller owns one only after success.
  auto fail = [&](int32_t code, int32_t step) {
    if (*stack != 0) finpil(stack);
    *stack = 0;
    return report(status, code, step, kTag);
  };
  int32_t ne = 0, nv = 0, s = 0;
  if (ygrare(graph, &ne, &s) != 0) return fail(4767, 2);
  if (ygrsom(graph, &nv, &s) != 0) return fail(4767, 3);
  if (nv == 0) return fail(4752, 10);
  auto push = [&](int32_t v, int32_t step) {
    int32_t pos = 0;
    const int32_t r = empile(stack, &v, &pos);
    // A result of 2 from empile moves the step up by one, so the trace tells the two kinds of
    // failure apart.
    return r == 0 ? 0 : step + (r == 2 ? 1 : 0);
  };
  if (ne > 0) {
    Ints work(ygicnb_area);
    if (!work.open(nv)) return fail(36, 6);
    int32_t* labels = work.data();
    int32_t number = 0, v = 1;
    for (;;) {
      const int32_t stop = 0;
      int32_t n = 0;
      if (cpcnx1(graph, &v, &stop, ygrsvs, &n, &number, labels, &s) != 0) return fail(s, 7);
      if (wanted)
        if (int32_t step = push(v, 8)) return fail(4767, step);
      while (v <= nv && labels[v - 1] != 0) ++v;
      if (v > nv) break;
    }
    *count = number;
  } else {
    // Without edges each vertex is its own component, and no walk is needed.
    for (int32_t v = 1; v <= nv; ++v)
      if (wanted)
        if (int32_t step = push(v, 4)) return fail(4767, step);
    *count = nv;
  }
  return 0;
}

// Lists the component of one vertex, that vertex included, in ascending order on a new stack that
// the caller owns after success.
int32_t ygicsc(const int32_t* graph, const int32_t* vertex, int32_t* stack, int32_t* status) {
  static const char kTag[] = "YGICSC;";
  *status = 0;
  *stack = 0;
  const int32_t four = 4;
  if (inipil(&four, stack) != 0) {
    *stack = 0;
    return report(status, 4767, 1, kTag);
  }
  auto fail = [&](int32_t code, int32_t step) {
    finpil(stack);
    *stack = 0;
    return report(status, code, step, kTag);
  };
  auto push = [&](int32_t v, int32_t step) {
    int32_t pos = 0;
    const int32_t r = empile(stack, &v, &pos);
    return r == 0 ? 0 : step + (r == 2 ? 1 : 0);
  };
  int32_t ne = 0, nv = 0, s = 0;
  if (ygrare(graph, &ne, &s) != 0) return fail(4767, 2);
  if (ygrsom(graph, &nv, &s) != 0) return fail(4767, 3);
  if (nv == 0) return fail(4752, 10);
  if (*vertex < 1 || *vertex > nv) return fail(4757, 11);
  if (ne > 0) {
    Ints work(ygicsc_area);
    if (!work.open(nv)) return fail(36, 6);
    int32_t* labels = work.data();
    int32_t number = 0, n = 0;
    const int32_t stop = 0;
    if (cpcnx1(graph, vertex, &stop, ygrsvs, &n, &number, labels, &s) != 0) return fail(s, 7);
    // The numbering started from 0, so the single walk gave label 1.
    for (int32_t w = 1; w <= nv; ++w)
      if (labels[w - 1] == 1)
        if (int32_t step = push(w, 8)) return fail(4767, step);
  } else {
    if (int32_t step = push(*vertex, 4)) return fail(4767, step);
  }
  return 0;
}

// A record joins the elements in its words 2 and 3 while word 1 is 2; a link that has been
// followed gets -2. For each element, start gives the 1-based place in list of a count, followed
// by that many record numbers.
int32_t flafc3(const int32_t* n_, int16_t* label, int32_t* groups, const int32_t* start, const int32_t* list,
               int32_t* records, const int32_t* l_, int32_t* error) {
  const int32_t n = *n_, l = *l_;
  *error = 0;
  *groups = 0;
  if (n > 0) std::fill(label, label + 2 * static_cast<std::ptrdiff_t>(n), int16_t{0});
  // label(1, i) serves as the stack, label(2, i) holds the group of i.
  auto work = [&](int32_t i) -> int16_t& { return label[2 * (i - 1)]; };
  auto group = [&](int32_t i) -> int16_t& { return label[2 * (i - 1) + 1]; };
  auto word = [&](int32_t r, int32_t w) -> int32_t& { return records[static_cast<std::ptrdiff_t>(r - 1) * l + w - 1]; };
  int32_t labelled = 0, g = 0, err = 0;
  bool all = false;  // every element labelled: the walk ends
  // Elements and groups are numbered in 16-bit halves.
  if (n > INT16_MAX) err = 3;
  for (int32_t d = 1; d <= n && err == 0 && !all; ++d) {
    if (group(d) != 0) continue;
    g = ++*groups;
    group(d) = static_cast<int16_t>(g);
    ++labelled;
    int32_t depth = 0;
    work(++depth) = static_cast<int16_t>(d);
    while (depth > 0 && err == 0 && !all) {
      const int32_t x = work(depth--);
      const int32_t at = start[x - 1], m = list[at - 1];
      for (int32_t i = 1; i <= m; ++i) {
        const int32_t r = list[at + i - 1];
        if (word(r, 1) != 2) continue;
        const int32_t a = word(r, 2), b = word(r, 3);
        // A link from an element to itself is refused with error 1.
        if (a == x && b == x) {
          err = 1;
          break;
        }
        const int32_t y = a == x ? b : a;
        // A link to an element outside the set cannot be labelled.
        if (y < 1 || y > n) {
          err = 3;
          break;
        }
        // Both ends are already in this group, as when links form a ring, so the link is marked
        // and nothing is pushed.
        if (group(y) == g) {
          word(r, 1) = -2;
        } else if (group(y) != 0) {
          // An earlier group should have taken x in as well, so the link is missing from the list
          // of its other end.
          err = 4;
          break;
        } else {
          group(y) = static_cast<int16_t>(g);
          if (++labelled == n) {
            all = true;
            break;
          }
          // The stack lives in the first halves of the n labels, so its depth must stay within n.
          if (depth + 1 >= n) {
            err = 2;
            break;
          }
          work(++depth) = static_cast<int16_t>(y);
          word(r, 1) = -2;
        }
      }
    }
  }
  if (err == 0) {
    if (labelled != n || *groups < 1 || *groups > n)
      err = 3;
    else
      for (int32_t i = 1; i <= n; ++i) work(i) = 0;
  }
  if (err == 0) return 0;
  *error = err;
  bftier(&err, " FLAFC3;", 8);
  return 1;
}
