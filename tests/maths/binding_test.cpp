// KovLxMaths keeps its own routines when a library loaded before it defines
// the same names: the program's calls go to the first definition (the rival
// library, linked first), the library's own calls stay inside the library
// (it is linked with -Bsymbolic-functions).
//
// No routine of the library calls one of its stubs today, so the internal
// binding is shown on darcos, which anang1 calls; for the stub adrsug the
// test shows that both definitions live side by side and which one each
// lookup finds. The symbols tests check the binding of every internal call
// of every deliverable: none but the trace hooks' goes through the procedure
// linkage table.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>

#include "kovlxmaths.h"

namespace {
using Adrsug = int32_t (*)(const void*, const void*, const void*, const void*, const void*, const void*, int32_t*);
using Darcos = double (*)(const double*);

// The file name of the library that defines the code at p.
std::string library_of(const void* p) {
  Dl_info info{};
  if (dladdr(p, &info) == 0 || info.dli_fname == nullptr) return "?";
  return info.dli_fname;
}

// By its soname: a name matched against the loaded objects, with no search
// of paths (under the sanitizers dlopen runs from their runtime, whose
// search paths are not the program's).
void* maths_library() { return dlopen("libKovLxMaths.so.1", RTLD_NOW | RTLD_NOLOAD); }

bool in(const std::string& path, const char* name) { return path.find(name) != std::string::npos; }

TEST(MathsBinding, TheProgramFindsTheRivalFirst) {
  EXPECT_TRUE(in(library_of(reinterpret_cast<const void*>(&adrsug)), "KovMathsRivals")) << library_of(reinterpret_cast<const void*>(&adrsug));
  EXPECT_TRUE(in(library_of(reinterpret_cast<const void*>(&darcos)), "KovMathsRivals"));
  int32_t out = 0;
  adrsug(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &out);
  EXPECT_EQ(out, 4242);
  const double zero = 0;
  EXPECT_EQ(darcos(&zero), 0.25);
}

TEST(MathsBinding, TheLibraryKeepsItsOwnDefinitions) {
  void* maths = maths_library();
  ASSERT_NE(maths, nullptr) << dlerror();
  auto stub = reinterpret_cast<Adrsug>(dlsym(maths, "adrsug"));
  auto arccos = reinterpret_cast<Darcos>(dlsym(maths, "darcos"));
  ASSERT_NE(stub, nullptr);
  ASSERT_NE(arccos, nullptr);
  EXPECT_NE(reinterpret_cast<void*>(stub), reinterpret_cast<void*>(&adrsug));
  EXPECT_TRUE(in(library_of(reinterpret_cast<const void*>(stub)), "KovLxMaths"));
  int32_t out = 0;
  stub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &out);
  EXPECT_EQ(out, 27);
  const double zero = 0;
  EXPECT_DOUBLE_EQ(arccos(&zero), 1.5707963267948966);
  dlclose(maths);
}

TEST(MathsBinding, AnInternalCallReachesTheLibrarysOwnRoutine) {
  // anang1 measures the angle through darcos: the rival's darcos would make
  // the right angle 0.25 rad, 14.3 degrees.
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, diagonal[3] = {1, 1, 0};
  double angle = -1;
  anang1(x, y, &angle);
  EXPECT_NEAR(angle, 90.0, 1e-12);
  anang1(x, diagonal, &angle);
  EXPECT_NEAR(angle, 45.0, 1e-12);
}
}  // namespace
