// The import out of memory: a drawing whose import runs out of heap memory
// at any request of the plug-in fails (E_FAIL) and hands out no drawing,
// with no exception out of the document type and nothing of its own left.
#include <string>

#include "import_fixture.h"
#include "kovheap_testing.h"

namespace {

using namespace importfx;

class ImportExhaustion : public ImportTest {
 protected:
  void TearDown() override {
    kov::testing::heap_fails_after(-1);
    ImportTest::TearDown();
  }
  // Loads the file written, the heap running out after `requests` requests
  // (never when negative); `served` := the requests served.
  HRESULT load(long requests, KovDrawing** drawing, long* served = nullptr) {
    doc_.reset(KovZylNxDocument::CreateItself());
    kov::testing::heap_fails_after(requests);
    HRESULT hr = S_OK;
    EXPECT_NO_THROW(hr = doc_->Load(path_.c_str(), 0));
    const long n = kov::testing::heap_fails_after(-1);
    if (served) *served = n;
    *drawing = doc_->drafting_document ? &doc_->drafting_document->drawing : nullptr;
    return hr;
  }
};

TEST_F(ImportExhaustion, ADrawingOfManyLinesFailsWhereverTheHeapRunsOut) {
  view();
  constexpr int kLines = 500;
  for (int k = 0; k < kLines; ++k) line(0, k, 1000, k);
  Write();
  KovDrawing* d = nullptr;
  long requests = 0;
  ASSERT_EQ(load(-1, &d, &requests), S_OK);
  ASSERT_NE(View(d), nullptr);
  EXPECT_EQ(lines(View(d)).size(), static_cast<std::size_t>(kLines));
  ASSERT_GT(requests, 0);
  for (const long k : kov::testing::heap_failure_points(requests, 20, 40)) {
    SCOPED_TRACE("the heap runs out after " + std::to_string(k) + " of " + std::to_string(requests));
    EXPECT_EQ(load(k, &d), E_FAIL);
    EXPECT_EQ(d, nullptr);
  }
  // And the whole drawing once the heap serves again.
  ASSERT_EQ(load(-1, &d), S_OK);
  EXPECT_EQ(lines(View(d)).size(), static_cast<std::size_t>(kLines));
}

}  // namespace
