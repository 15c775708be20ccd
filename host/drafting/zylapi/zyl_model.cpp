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
#include <memory>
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

// A regular file read in pieces through one buffer of its own, so that a
// large file is never held whole: the buffer takes the file's size, from
// 4 KiB (more than any item read at once) to 1 MiB. A read error, or more
// bytes than kMaxFileBytes, ends the input.
class FileSource {
 public:
  FileSource(int fd, std::size_t expected)
      : fd_(fd),
        expected_(expected),
        size_(std::clamp(expected, std::size_t{4} << 10, std::size_t{1} << 20)),
        buffer_(new uint8_t[size_]) {}
  uint8_t* buffer() const { return buffer_.get(); }
  std::size_t size() const { return size_; }
  // Reads into [p, p + n) what one read gives (retried on an interruption);
  // 0 at the end of the input.
  std::size_t read(uint8_t* p, std::size_t n) {
    while (!ended()) {
      ssize_t k = ::read(fd_, p, n);
      if (k < 0 && errno == EINTR) continue;
      if (k < 0) {
        error = true;
        break;
      }
      if (k == 0) {
        at_end = true;
        break;
      }
      read_ += static_cast<std::size_t>(k);
      if (read_ > kMaxFileBytes) {
        too_large = true;
        break;
      }
      return static_cast<std::size_t>(k);
    }
    return 0;
  }
  // Reads what is left of the input, to learn how it ends.
  void drain() {
    while (read(buffer(), size_) != 0) {
    }
  }
  bool ended() const { return at_end || error || too_large; }
  // Bytes the file is expected to hold beyond those read: the size it had
  // when opened (a file that has grown since is read to its end all the same).
  std::size_t expected_rest() const { return ended() || expected_ <= read_ ? 0 : expected_ - read_; }
  bool at_end = false;     // the end of the file was reached
  bool error = false;      // a read failed
  bool too_large = false;  // more than kMaxFileBytes

 private:
  int fd_;
  std::size_t expected_;
  std::size_t size_;
  std::size_t read_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
};

// Every read is checked against what is left; a failed read sets bad and
// gives zeros from then on. The input is a range of bytes, or a file read
// in pieces as the reads reach the end of the piece held.
class Reader {
 public:
  Reader(const uint8_t* p, std::size_t n) : p_(p), end_(p + n) {}
  explicit Reader(FileSource& file) : p_(file.buffer()), end_(file.buffer()), file_(&file) {}
  template <typename T>
  T get() {
    T v{};
    if (bad || (held() < sizeof v && !more(sizeof v))) {
      bad = true;
      return v;
    }
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    return v;
  }
  // A count of items of `item` bytes each, refused when the rest of the
  // input cannot hold them (for a file that may have grown since it was
  // opened, once its end is known).
  uint32_t count(std::size_t item, uint32_t limit) {
    uint32_t n = get<uint32_t>();
    if (bad || n > limit || (static_cast<std::size_t>(n) > left() / item && complete())) bad = true;
    return bad ? 0 : n;
  }
  // Room for n items of `item` bytes: no more than the input known to be
  // left can hold.
  std::size_t room(uint32_t n, std::size_t item) const {
    return std::min(static_cast<std::size_t>(n), left() / item);
  }
  // Bytes known to be left: exact once the input is complete.
  std::size_t left() const { return held() + (file_ ? file_->expected_rest() : 0); }
  // True when no byte follows (for a file, once a read has found its end).
  bool finished() { return held() == 0 && !more(1); }
  bool bad = false;

 private:
  std::size_t held() const { return static_cast<std::size_t>(end_ - p_); }
  bool complete() const { return !file_ || file_->ended(); }
  // Moves the bytes held to the start of the buffer and reads until `need`
  // bytes are held or the input ends.
  bool more(std::size_t need) {
    if (!file_) return false;
    uint8_t* b = file_->buffer();
    const std::size_t h = held();
    if (h) std::memmove(b, p_, h);
    p_ = b, end_ = b + h;
    while (held() < need) {
      const std::size_t k = file_->read(const_cast<uint8_t*>(end_), file_->size() - held());
      if (k == 0) break;
      end_ += k;
    }
    return held() >= need;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  FileSource* file_ = nullptr;
};

constexpr std::size_t kElementMinBytes = 8 + 11 * 4 + 8 + 1 + 4 * 4 + sizeof(TextData);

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

// Reads the model; `model_header` tells whether the input began as a model.
int32_t parse(Reader& r, Model& out, bool& model_header) {
  Model m;
  model_header = header(r, m.upi);
  if (!model_header) return kZylBadFile;
  uint32_t ncol = r.count(16, 256);
  for (uint32_t i = 0; i < ncol; ++i)
    for (int32_t& v : m.colours[i]) v = r.get<int32_t>();
  uint32_t nel = r.count(kElementMinBytes, 1u << 24);
  if (r.bad) return kZylBadFile;
  m.elements.reserve(r.room(nel, kElementMinBytes));
  for (uint32_t k = 0; k < nel && !r.bad; ++k) {
    Element& e = m.elements.emplace_back();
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
    e.members.reserve(r.room(n, 8));
    for (uint32_t i = 0; i < n && !r.bad; ++i) e.members.push_back({r.get<int32_t>(), r.get<int32_t>()});
    n = r.count(8, 1u << 24);
    e.reals.reserve(r.room(n, 8));
    for (uint32_t i = 0; i < n && !r.bad; ++i) e.reals.push_back(r.get<double>());
    n = r.count(4, 1u << 24);
    e.ints.reserve(r.room(n, 4));
    for (uint32_t i = 0; i < n && !r.bad; ++i) e.ints.push_back(r.get<int32_t>());
    n = r.count(2, kMaxText);
    e.text.reserve(r.room(n, 2));
    for (uint32_t i = 0; i < n && !r.bad; ++i) e.text.push_back(static_cast<char16_t>(r.get<uint16_t>()));
    e.params = r.get<TextData>();
  }
  if (r.bad || !r.finished()) return kZylBadFile;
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
    Reader r(bytes, size);
    bool model_header = false;
    return parse(r, out, model_header);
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
  try {
    // The file is read in pieces as the model is read from it. A file that
    // is no model is refused at its header; past it, a read error anywhere
    // in the file makes it unreadable and a file beyond the size limit is
    // damaged, whatever the model read from it.
    FileSource file(fd, static_cast<std::size_t>(info.st_size));
    Reader r(file);
    Model m;
    bool model_header = false;
    int32_t status = parse(r, m, model_header);
    if (!model_header) return file.error ? kZylFileError : kZylBadFile;
    if (status != kZylOk) file.drain();
    if (file.error) return kZylFileError;
    if (file.too_large) return kZylBadFile;
    if (status == kZylOk) out = std::move(m);
    return status;
  } catch (const std::bad_alloc&) {
    out = Model{};
    out.upi = 0;
    return kZylBadFile;
  }
}

}  // namespace zyl
