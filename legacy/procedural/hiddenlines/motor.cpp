// The hidden-line motor class and the bridge routines through which the
// engine reaches it. The engine holds only a handle (the address of a word
// holding the object) and calls the object through these bridges.
#include <new>

#include "hl_internal.h"
#include "kovcdbentity.h"
#include "kovlxgutil_hiddenlines.h"
#include "kovtessellation.h"

// The engine's way into the motor's private fields (the instance counter
// is zeroed directly by vshvbi; the run's status is kept for the host).
struct KovLxHLRMotorAccess {
  static void reset(KovLxHLRMotor& m) { m.counter_ = 0; }
  static void status(KovLxHLRMotor& m, int32_t s) { m.last_status_ = s; }
};

KovLxHLRMotor::KovLxHLRMotor(int instances, int visu_mode, int output_hidden)
    : instances_(instances), counter_(0), visu_(visu_mode), hidden_(output_hidden), cursor_(0) {}
KovLxHLRMotor::KovLxHLRMotor(const KovLxHLRMotor& o)
    : instances_(o.instances_), counter_(o.counter_), visu_(o.visu_), hidden_(o.hidden_), cursor_(o.cursor_) {}
KovLxHLRMotor& KovLxHLRMotor::operator=(const KovLxHLRMotor& o) {
  instances_ = o.instances_;
  counter_ = o.counter_;
  visu_ = o.visu_;
  hidden_ = o.hidden_;
  cursor_ = o.cursor_;
  return *this;
}
KovLxHLRMotor::~KovLxHLRMotor() = default;

void KovLxHLRMotor::SetVisuMode(int mode) { visu_ = mode; }
void KovLxHLRMotor::SetOutputHiddenLines(int output) { hidden_ = output; }
int KovLxHLRMotor::LastStatus() const { return last_status_; }
void KovLxHLRMotor::CallBackResetInstance() { counter_ = 0; }

void KovLxHLRMotor::StartComputation() {
  cursor_ = 0;
  counter_ = 0;
  KovLxHLRMotor* word = this;
  KovHLRHandle* handle = &word;
  int32_t status = 0;
  // No instance: nothing to ask the host for and nothing to draw; a count
  // below 0 is refused (36) before the engine runs.
  if (instances_ <= 0) {
    last_status_ = instances_ < 0 ? 36 : 0;
    return;
  }
  const int32_t flag = 1;
  bool ran = false;
  try {
    if (ysyohl(&flag, &status) == 0) {
      char mode[8];
      kov::set_text(mode, visu_ != 0 ? "VISU" : "PROJE000", 8);
      ran = vshvis(handle, mode, &status) == 0;
    }
  } catch (const std::bad_alloc&) {
    // Out of heap memory before the engine's run: refused as a table.
    status = 36;
  }
  // A run that ended well but left out an instance it could not read
  // answers the status that instance was given up with: its drawing lacks
  // that element.
  if (status == 0 && ran) status = kov::hl::engine().skipped;
  last_status_ = status;
}

int KovLxHLRMotor::CallBackInit(int& projection, int& attributes, double& scale, double* view_matrix, double* eye,
                                double& shift, int& depth_clip, double& upper, double& lower, double* window,
                                double& tolerance, int& status) {
  int central = 0;
  GetViewData(view_matrix, eye, central, tolerance);
  projection = central != 0 ? 2 : 1;
  const int32_t mode = 2, yes = kov::kTrue, no = kov::kFalse, one = 1;
  const int32_t hidden = hidden_ != 0 ? 1 : 0;
  int32_t word = 0;
  vishdk(&mode, &word, &yes, &no, &hidden, &one, &yes);
  attributes = word;
  scale = 1.0;
  shift = 0.0;
  depth_clip = 0;
  upper = 1.0e20;
  lower = -1.0e20;
  window[0] = -1.0e20;
  window[1] = 1.0e20;
  window[2] = -1.0e20;
  window[3] = 1.0e20;
  status = 0;
  return 0;
}

int KovLxHLRMotor::CallBackInstance(int& answer, int& element, int& index, int& attributes, double* matrix,
                                    int& last) {
  GetInstance(counter_, answer, element, matrix);
  if (answer == 0) {
    int32_t type = 0, sub = 0;
    lectyp(&element, &type, &sub);
    if (type == 254 && sub == 1) {
      // A set of blocks: its members one by one under this instance index,
      // then the set itself. The walk goes on from the member reached (a
      // cursor of 0 starts at the chain's first member) and ends at the
      // chain's end or where it comes back to the set; it is bounded so
      // that a broken chain cannot loop.
      const int32_t set = element, code = 122;
      int32_t at = cursor_;
      cursor_ = 0;
      for (int guard = 0; guard < 1000000; ++guard) {
        int32_t next = 0;
        if (lecchn(&code, &set, &at, &next) != 0 || next == 0 || next == set) break;
        int32_t t = 0, s = 0;
        lectyp(&next, &t, &s);
        at = next;
        if (t == 254 && s == 0) {
          element = next;
          cursor_ = next;
          break;
        }
      }
    }
  }
  index = counter_;
  if (cursor_ != 0) {
    last = 0;
  } else {
    ++counter_;
    last = counter_ >= instances_ ? 1 : 0;
  }
  attributes = 255;
  return 0;
}

int KovLxHLRMotor::CallBackHeadOutput(int&, int& instance, int*, int& face, int&, int& edge) {
  if (face == 0) return CreateHeaderOutput(instance, 0, 0);
  if (edge != 0) return CreateHeaderOutput(instance, edge, 0);
  return CreateHeaderOutput(instance, face, 1);
}
int KovLxHLRMotor::CallBackDataOutput(int& channel, int& count, double* points, int* integers) {
  return CreateOutput(channel == 1 ? 0 : 1, count, points, integers);
}
int KovLxHLRMotor::CallBackBlocEnc(int& element, float* box, int& flag) {
  const int r = GetBlocEnc(element, box);
  flag = 0;
  return r;
}
int KovLxHLRMotor::CallBackNbFace(int& element, int& faces) { return GetNbFace(element, faces); }
int KovLxHLRMotor::CallBackNbArete(int& element, int& edges) { return GetNbArete(element, edges); }
int KovLxHLRMotor::CallBackPeauFerme(int& element, int& closed) { return GetPeauFerme(element, closed); }
int KovLxHLRMotor::CallBackBodyPol(int& element, int& flag, double* matrix, int& length) {
  return GetBodyPol(element, flag, matrix, length);
}
int KovLxHLRMotor::CallBackTabPol(int& element, int length, double* table) {
  return GetTabPol(element, length, table);
}
int KovLxHLRMotor::GetTabPol(int&, int, double*) { return 0; }
int KovLxHLRMotor::CreateHeaderOutput(int, int, int) { return 0; }
int KovLxHLRMotor::CreateOutput(int, int, double*, int*) { return 0; }

// ------------------------------------------------------------ bridges
int32_t vshvin(KovHLRHandle* h, int32_t* projection, int32_t* attributes, double* scale, double* matrix,
               double* eye, double* shift, int32_t* depth_clip, double* upper, double* lower, double* window,
               double* tolerance, int32_t* status) {
  *status = 0;
  return (*h)->CallBackInit(*projection, *attributes, *scale, matrix, eye, *shift, *depth_clip, *upper, *lower,
                            window, *tolerance, *status);
}
int32_t vshvad(KovHLRHandle* h, int32_t* answer, int32_t* element, int32_t* index, int32_t* attributes,
               double* matrix, int32_t* last, int32_t* status) {
  *status = 0;
  return (*h)->CallBackInstance(*answer, *element, *index, *attributes, matrix, *last);
}
int32_t vshvbi(KovHLRHandle* h, int32_t* status) {
  *status = 0;
  KovLxHLRMotorAccess::reset(**h);
  return 0;
}
int32_t vshvsa(KovHLRHandle* h, int32_t* element, int32_t* instance, int32_t* attributes, int32_t* face,
               int32_t* other, int32_t* edge, int32_t* status) {
  *status = 0;
  return (*h)->CallBackHeadOutput(*element, *instance, attributes, *face, *other, *edge);
}
int32_t vshvso(KovHLRHandle* h, int32_t* channel, int32_t* count, double* points, int32_t* integers,
               int32_t* status) {
  *status = 0;
  const int r = (*h)->CallBackDataOutput(*channel, *count, points, integers);
  *count = 0;
  return r;
}
int32_t bnxbel(KovHLRHandle* h, int32_t* element, float* box, int32_t* flag, int32_t* status) {
  *status = 0;
  return (*h)->CallBackBlocEnc(*element, box, *flag);
}
int32_t bnxxfa(KovHLRHandle* h, int32_t* element, const int32_t* edges_wanted, int32_t* faces, int32_t* edges,
               int32_t* status) {
  *status = 0;
  *edges = 0;
  int r = (*h)->CallBackNbFace(*element, *faces);
  if (*edges_wanted != 0) r = (*h)->CallBackNbArete(*element, *edges);
  return r;
}
int32_t bnxwpi(KovHLRHandle* h, int32_t* element, int32_t* closed, int32_t* status) {
  *status = 0;
  return (*h)->CallBackPeauFerme(*element, *closed);
}
int32_t bnxnfr(KovHLRHandle* h, const char*, int32_t* element, int32_t* flag, double* matrix, int32_t* length,
               int32_t* status) {
  *status = 0;
  int r = (*h)->CallBackBodyPol(*element, *flag, matrix, *length);
  if (*length == 0) {
    *status = 3999;
    r = 3999;
  }
  return r;
}
int32_t bnxnf1(KovHLRHandle* h, int32_t* element, int32_t* length, double* table, int32_t* status) {
  *status = 0;
  return (*h)->CallBackTabPol(*element, *length, table);
}
int32_t bnxthle(KovHLRHandle* h, int32_t* element, int32_t* length, double* table, int32_t* status) {
  *status = 0;
  return (*h)->SaveTabPol(*element, *length, table);
}
int32_t bnxthll(KovHLRHandle* h, int32_t* element, int32_t* length, int32_t* status) {
  *status = 0;
  return (*h)->GetSavedTabPolSize(*element, *length);
}
int32_t bnxthlr(KovHLRHandle* h, int32_t* element, int32_t* length, double* table, int32_t* status) {
  *status = 0;
  return (*h)->GetSavedTabPol(*element, *length, table);
}
