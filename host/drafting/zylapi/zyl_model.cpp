// The in-memory legacy drafting model and its "*.zyd" file format.
//
// File layout, little-endian throughout:
//   "ZYD" 0x1A, version (u32, 1), units per inch (f64),
//   colour count (u32, at most 256) and per colour four i32,
//   element count (u32) and per element:
//     id (2 i32), type, subtype, show, colour, style, width, weight, layer,
//     ec1, ec2, location (11 i32), owner (2 i32), component flag (u8),
//     members (u32 count, 2 i32 each), reals (u32 count, f64 each),
//     integers (u32 count, i32 each), text (u32 count, u16 each),
//     text parameters (56 bytes, the TextData layout).
//   Nothing may follow the last element.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>

#include "zylapi.h"
#include "zylmodel.h"

namespace zyl {
namespace {

constexpr char kMagic[4] = {'Z', 'Y', 'D', 0x1A};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxText = 4096;

class Writer {
 public:
  template <typename T>
  void put(T v) {
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
  }
  std::vector<uint8_t> out;
};

// Every read is checked against what is left; a failed read sets bad and
// gives zeros from then on.
class Reader {
 public:
  Reader(const uint8_t* p, std::size_t n) : p_(p), left_(n) {}
  template <typename T>
  T get() {
    T v{};
    if (bad || left_ < sizeof v) {
      bad = true;
      return v;
    }
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    left_ -= sizeof v;
    return v;
  }
  // A count of items of `item` bytes each, refused when the rest of the
  // input cannot hold them.
  uint32_t count(std::size_t item, uint32_t limit) {
    uint32_t n = get<uint32_t>();
    if (bad || n > limit || static_cast<std::size_t>(n) > left_ / item) bad = true;
    return bad ? 0 : n;
  }
  std::size_t left() const { return left_; }
  bool bad = false;

 private:
  const uint8_t* p_;
  std::size_t left_;
};

constexpr std::size_t kElementMinBytes = 8 + 11 * 4 + 8 + 1 + 4 * 4 + sizeof(TextData);
// Magic, version and units per inch.
constexpr std::size_t kHeaderBytes = 4 + 4 + 8;

}  // namespace

std::vector<uint8_t> Serialise(const Model& m) {
  Writer w;
  for (char c : kMagic) w.put(c);
  w.put(kVersion);
  w.put(m.upi);
  w.put(uint32_t{256});
  for (const auto& c : m.colours)
    for (int32_t v : c) w.put(v);
  // Erased elements are left out: the live ones are numbered again from 1,
  // and the handles they hold follow (a handle of an erased element becomes
  // {0, 0}), so that the file reads back as a model of its own.
  std::vector<int32_t> renumbered(m.elements.size() + 1, 0);
  uint32_t live = 0;
  for (std::size_t i = 0; i < m.elements.size(); ++i)
    if (!m.elements[i].erased) renumbered[i + 1] = static_cast<int32_t>(++live);
  auto handle = [&](const ZylElmPtr& p) {
    const bool known = p.first == 1 && p.second >= 1 &&
                       static_cast<std::size_t>(p.second) < renumbered.size() && renumbered[p.second] != 0;
    return known ? ZylElmPtr{1, renumbered[p.second]} : ZylElmPtr{0, 0};
  };
  w.put(live);
  for (const Element& e : m.elements) {
    if (e.erased) continue;
    const ZylElmPtr id = handle(e.id);
    w.put(id.first), w.put(id.second);
    for (int32_t v : {e.type, e.subtype, e.show, e.colour, e.style, e.width, e.weight, e.layer,
                      e.ec1, e.ec2, e.location})
      w.put(v);
    const ZylElmPtr owner = handle(e.owner);
    w.put(owner.first), w.put(owner.second);
    w.put(static_cast<uint8_t>(e.component ? 1 : 0));
    w.put(static_cast<uint32_t>(e.members.size()));
    for (const ZylElmPtr& p : e.members) {
      const ZylElmPtr q = handle(p);
      w.put(q.first), w.put(q.second);
    }
    w.put(static_cast<uint32_t>(e.reals.size()));
    for (double r : e.reals) w.put(r);
    w.put(static_cast<uint32_t>(e.ints.size()));
    for (int32_t v : e.ints) w.put(v);
    uint32_t n = static_cast<uint32_t>(std::min<std::size_t>(e.text.size(), kMaxText));
    w.put(n);
    for (uint32_t i = 0; i < n; ++i) w.put(static_cast<uint16_t>(e.text[i]));
    w.put(e.params);
  }
  return std::move(w.out);
}

const std::u16string& Text::str() const {
  static const std::u16string none;
  return text_ ? *text_ : none;
}

bool UnitsPerInchSound(double upi) { return upi >= kLeastUnitsPerInch && upi <= kMostUnitsPerInch; }

namespace {

// Magic, version and units per inch: false for anything else.
bool header(Reader& r, double& upi) {
  for (char c : kMagic)
    if (r.get<char>() != c) return false;
  if (r.get<uint32_t>() != kVersion) return false;
  upi = r.get<double>();
  return !r.bad && UnitsPerInchSound(upi);
}

int32_t parse(const uint8_t* bytes, std::size_t size, Model& out) {
  Reader r(bytes, size);
  Model m;
  if (!header(r, m.upi)) return kZylBadFile;
  uint32_t ncol = r.count(16, 256);
  for (uint32_t i = 0; i < ncol; ++i)
    for (int32_t& v : m.colours[i]) v = r.get<int32_t>();
  uint32_t nel = r.count(kElementMinBytes, 1u << 24);
  if (r.bad) return kZylBadFile;
  m.elements.reserve(nel);
  for (uint32_t k = 0; k < nel && !r.bad; ++k) {
    Element e;
    e.id.first = r.get<int32_t>(), e.id.second = r.get<int32_t>();
    for (int32_t* v : {&e.type, &e.subtype, &e.show, &e.colour, &e.style, &e.width, &e.weight,
                       &e.layer, &e.ec1, &e.ec2, &e.location})
      *v = r.get<int32_t>();
    e.owner.first = r.get<int32_t>(), e.owner.second = r.get<int32_t>();
    uint8_t comp = r.get<uint8_t>();
    if (comp > 1) r.bad = true;
    e.component = comp == 1;
    // Each list is read into room of its own count (the count is checked
    // against the bytes left), so that no list keeps the slack of growth.
    uint32_t n = r.count(8, 1u << 24);
    e.members.reserve(n);
    for (uint32_t i = 0; i < n; ++i) e.members.push_back({r.get<int32_t>(), r.get<int32_t>()});
    n = r.count(8, 1u << 24);
    e.reals.reserve(n);
    for (uint32_t i = 0; i < n; ++i) e.reals.push_back(r.get<double>());
    n = r.count(4, 1u << 24);
    e.ints.reserve(n);
    for (uint32_t i = 0; i < n; ++i) e.ints.push_back(r.get<int32_t>());
    n = r.count(2, kMaxText);
    e.text.reserve(n);
    for (uint32_t i = 0; i < n; ++i) e.text.push_back(static_cast<char16_t>(r.get<uint16_t>()));
    e.params = r.get<TextData>();
    m.elements.push_back(std::move(e));
  }
  if (r.bad || r.left() != 0) return kZylBadFile;
  out = std::move(m);
  return kZylOk;
}

}  // namespace

int32_t Parse(const uint8_t* bytes, std::size_t size, Model& out) {
  out = Model{};
  out.upi = 0;
  if (!bytes) return kZylBadFile;
  // A file that asks for more room than there is is a damaged file too.
  try {
    return parse(bytes, size, out);
  } catch (const std::bad_alloc&) {
    out = Model{};
    out.upi = 0;
    return kZylBadFile;
  }
}

int32_t WriteFile(const Model& m, const std::string& path) {
  std::vector<uint8_t> bytes = Serialise(m);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return kZylFileError;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok ? kZylOk : kZylFileError;
}

int32_t ReadFile(const std::string& path, Model& out) {
  out = Model{};
  out.upi = 0;
  // Only a regular file is read: a FIFO, a device or a directory is refused
  // at once (opened without blocking, so that a FIFO with no writer cannot
  // hold the open).
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return kZylFileError;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return kZylFileError;
  if (info.st_size > static_cast<off_t>(kMaxFileBytes)) return kZylBadFile;
  // read() fills at most n bytes at p; false on an error.
  auto fill = [fd](uint8_t* p, std::size_t n, std::size_t& got) {
    got = 0;
    while (got < n) {
      ssize_t k = ::read(fd, p + got, n - got);
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) return false;
      if (k == 0) break;
      got += static_cast<std::size_t>(k);
    }
    return true;
  };
  // The header first: a file that is no model is refused before its body is
  // read.
  uint8_t head[kHeaderBytes];
  std::size_t got = 0;
  if (!fill(head, sizeof head, got)) return kZylFileError;
  Reader r(head, got);
  double upi = 0;
  if (!header(r, upi)) return kZylBadFile;
  try {
    // The body, into room of the file's size; a file that has grown since is
    // read to its end all the same, up to the size limit.
    std::vector<uint8_t> bytes(std::max(got, static_cast<std::size_t>(info.st_size)));
    std::copy_n(head, got, bytes.begin());
    std::size_t have = got;
    if (!fill(bytes.data() + have, bytes.size() - have, got)) return kZylFileError;
    have += got;
    bytes.resize(have);
    uint8_t more[65536];
    do {
      if (!fill(more, sizeof more, got)) return kZylFileError;
      if (bytes.size() + got > kMaxFileBytes) return kZylBadFile;
      bytes.insert(bytes.end(), more, more + got);
    } while (got == sizeof more);
    return Parse(bytes.data(), bytes.size(), out);
  } catch (const std::bad_alloc&) {
    out = Model{};
    out.upi = 0;
    return kZylBadFile;
  }
}

}  // namespace zyl
