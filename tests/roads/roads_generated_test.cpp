// Probe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "cdbtable.h"
#include "hlr_host.h"
#include "kov/lxsyscomd.h"
#include "kovcdbentity.h"
#include "kovchecking.h"
#include "kovfixtures.h"
#include "kovgeneration.h"
#include "kovlxgutil.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovlxsystem.h"
#include "kovmeshstructure.h"
#include "kovsolidtree.h"
#include "kovtessellation.h"
#include "kovtopology.h"
#include "tracehook.h"

namespace {

class ModelHost : public kov::test::PolyhedraHost {
 public:
  explicit ModelHost(std::vector<int32_t> elements)
      : PolyhedraHost({}, std::vector<Instance>(elements.size(), Instance{0, {0, 0, 0}})), elements_(elements) {}
  int GetInstance(int index, int& answer, int& element, double* matrix) override {
    const double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(matrix, m, sizeof m);
    answer = 0;
    element = elements_[static_cast<std::size_t>(index)];
    return 0;
  }
  std::vector<int32_t> elements_;
};

TEST(Probe, Primitives) {
  kov::fx::Model m;
  m.tolerance_set({0.1, 1e-6, 1e6, 1e-12, 1e-9, 0.01});
  std::vector<std::pair<const char*, int32_t>> nodes;
  {
    std::vector<double> r(16, 0.0);
    for (int k = 0; k < 3; ++k) r[6 + 4 * k] = 1.0;
    nodes.push_back({"cube", m.element(255, 3, {{14, r}})});
  }
  {
    std::vector<double> r(12, 0.0);
    kov::store<int32_t>(r.data(), 24, 1);
    r[4] = 1.0;
    r[11] = 2.0;
    nodes.push_back({"cylinder", m.element(255, 7, {{14, r}})});
  }
  {
    std::vector<double> r(11, 0.0);
    r[3] = 1.0, r[4] = 0.5, r[10] = 2.0;
    nodes.push_back({"cone", m.element(255, 9, {{14, r}})});
  }
  {
    std::vector<double> r(9, 0.0);
    kov::store<int32_t>(r.data(), 24, 1);
    r[4] = 1.0;
    nodes.push_back({"sphere", m.element(255, 5, {{14, r}})});
  }
  {
    std::vector<double> r(11, 0.0);
    r[3] = 3.0, r[4] = 1.0, r[10] = 1.0;
    nodes.push_back({"torus", m.element(255, 11, {{14, r}})});
  }
  for (auto [name, node] : nodes) {
    kov::test::traces().clear();
    const int32_t option = -1;
    int32_t solid = 0, status = -1;
    sogenr(&node, prxcre, &option, &solid, &status);
    std::printf("%s: sogenr %d\n", name, status);
    const int32_t id = m.id(solid), context = 0;
    double sag = 0.01, step = 0.2;
    int32_t ph = 0, po = 0, pc = 0, nh = 0, no = 0, nc = 0, th = 0, to = 0, tc = 0;
    gcwtri(&context, &id, &sag, &step, utili1, &ph, &po, &pc, utili2, &nh, &no, &nc, reinterpret_cast<int32_t*>(utili3),
           &th, &to, &tc, &status);
    std::printf("  gcwtri %d points %d %s\n", status, pc, kov::test::trace_dump().c_str());
    for (int32_t* h : {&ph, &nh, &th})
      if (*h) detes(h);
    kov::test::traces().clear();
    const double value = 1.0;
    gsdifv(&context, &id, &value, &status);
    const double* r = m.record(solid, 13);
    std::printf("  gsdifv %d vol %.12g %s\n", status, r ? r[1] : -1.0, kov::test::trace_dump().c_str());
    kov::test::traces().clear();
    if (getenv("HLDISP")) kov::lxg::hidden_line_display().by_element[{solid, 2}] = kov::lxg::DisplayAttributes{0, 0, {0.01, 0.5}};
    ModelHost host({solid});
    host.StartComputation();
    std::printf("  hlr %d headers %d visible %d hidden %d %s\n", host.LastStatus(), host.headers, host.visible,
                host.hidden, kov::test::trace_dump().c_str());
    // faces
    const int32_t parts = -1;
    int32_t block = 0, end = 0, previous = 0;
    sofrsa(&solid, &parts, &previous, &block, &end, &status);
    int32_t n = 0;
    lectp0(&block, &n);
    std::vector<int32_t> faces(static_cast<std::size_t>(n));
    lectp1(&block, &n, faces.data());
    int32_t st = 0;
    yszyui(&st);
    for (int32_t f : faces) {
      kov::test::traces().clear();
      const int32_t fid = m.id(f), row2 = 0, normals = 0;
      int32_t structure = 0;
      yszbcv(&fid, &row2, &sag, &step, &sag, &step, &normals, &structure, &status);
      std::printf("  yszbcv face %d: %d %s\n", f, status, kov::test::trace_dump().c_str());
      if (structure) yszend(&structure, &st);
    }
    yszyuf(&st);
  }
}

}  // namespace
