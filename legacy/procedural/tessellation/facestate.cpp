// The per-face state of the face mesher: stored into and loaded from the
// face records, cleared, released and printed; and the spare point and bar
// tables kept from one face to the next.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kov/fail.h"
#include "kovlxsystem.h"
#include "kovtessellation.h"
#include "tess_internal.h"

using namespace kov::tess;

// The mode picks the action: 0 clears the state, 1 stores it into the record of the face, 2 loads
// it and makes the face current, 3 releases its tables, 4 prints. The face number is checked first
// in every mode, so even a clear needs an existing face. Errors show only in status (27 bad face,
// 36 unknown mode); the return value is 0 either way.
int32_t ysysio(const int32_t* mode, const int32_t* face_no, int32_t* status) {
  *status = 0;
  const int32_t f = *face_no;
  if (f < 1 || topo().top[0][1] == 0 || f > topo().top[0][3]) {
    *status = 27;
    trace_icod(1, "YSYSIO  ", 27 + 1000);
    return 0;
  }
  FaceState& s = face_state();
  unsigned char* r = top_record(0, f);
  unsigned char* state = reinterpret_cast<unsigned char*>(&s);
  switch (*mode) {
    case 0:
      std::memset(&s, 0, sizeof s);
      current_face() = 0;
      break;
    case 1:
      // The first 32 bytes and the rest of the state go to two separate places in the record. Mode
      // 2 and saved_state copy back with the same split, so the three must change together.
      std::memcpy(r + face::IFNIU, state, 32);
      std::memcpy(r + face::kSaved, state + 32, face::kSavedBytes);
      break;
    case 2:
      current_face() = f;
      std::memcpy(state, r + face::IFNIU, 32);
      std::memcpy(state + 32, r + face::kSaved, face::kSavedBytes);
      break;
    case 3:
      // Tables with a zero handle were not allocated and are skipped. The face record is not
      // written here, so it keeps what was last stored.
      for (auto& t : s.tables)
        if (t[0]) detes(&t[0]);
      current_face() = 0;
      std::memset(state, 0, 32);
      s.umin = s.umax = s.vmin = s.vmax = 0.0;
      break;
    case 4: {
      // Printing reads the record, not the working state, so changes not yet stored with mode 1 do
      // not show.
      auto w = [&](int at) { return get32(r, at); };
      auto d = [&](int at) { return kov::load<double>(r, static_cast<size_t>(at)); };
      std::printf(" IFJELE = %d\n IFSUIV = %d\n IFMAIL = %d\n IFSSUI = %d\n", w(face::IFJELE), w(face::IFSUIV),
                  w(face::IFMAIL), w(face::IFSSUI));
      const char* labels[8] = {"NIU  = ", "NIV  = ", "NCU  = ", "NCV  = ", "IUMIN= ", "IUMAX= ", "IVMIN= ", "IVMAX= "};
      for (int k = 0; k < 8; ++k) std::printf(" %s%d\n", labels[k], w(face::IFNIU + 4 * k));
      const char* box[4] = {"UMIN = ", "UMAX = ", "VMIN = ", "VMAX = "};
      for (int k = 0; k < 4; ++k) std::printf(" %s%.15G\n", box[k], d(face::IFUMIN + 8 * k));
      const char* counts[7] = {"NBXCON = ", "NBXARE = ", "NBXFON = ", "NBXSOM = ", "NBXBAR = ", "NBXMAI = ", "NBXLOO = "};
      const int tables[7] = {kCON, kARE, kFON, kSOM, kBAR, kMAI, kLOO};
      for (int k = 0; k < 7; ++k) std::printf(" %s%d\n", counts[k], w(face::kSaved + 16 * tables[k] + 12));
      break;
    }
    default:
      *status = 36;
      trace_icod(2, "YSYSIO  ", 36 + 2000);
      break;
  }
  return 0;
}

int32_t ysysi2(const int32_t* mode, int32_t* status) {
  *status = 0;
  SpareArea& a = spares();
  switch (*mode) {
    case 0:
      std::memset(&a, 0, sizeof a);
      break;
    case 1:
    case 2:
    case 3:
      // The handle is word 1 of these descriptors, whereas the face tables keep theirs in word 0.
      for (int32_t* handle : {&a.points[1], &a.bars[1], &a.extra[0][1], &a.extra[1][1]})
        if (*handle) detes(handle);
      std::memset(&a, 0, sizeof a);
      break;
    case 4:
      break;
    default: {
      *status = 36;
      const int32_t code = 2 * 1000 + 36;
      bftier(&code, "YSYSI2;", 7);
      break;
    }
  }
  return 0;
}
