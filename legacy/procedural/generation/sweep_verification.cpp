// The check of a finished swept or offset volume in the topological
// journal: the solid, its faces (and with the volume check their edges)
// marked for the check, the check of the solid, then of its volume.
#include <cstdint>
#include <cstring>

#include "kov/legacy.h"
#include "kovgeneration.h"
#include "kovgeometry_sweepfaces.h"
#include "kovlxsystem.h"
#include "kovtopology.h"
#include "kovtopology_draft.h"
#include "toporecords.h"

namespace {

namespace blk = kov::topo::block;
namespace vol = kov::topo::volume_at;
namespace shl = kov::topo::shell_at;
namespace fac = kov::topo::face_at;
namespace edg = kov::topo::edge_at;

void set16(int32_t kind, int32_t k, int32_t at, int16_t value) {
  if (unsigned char* r = kov::topo::record_bytes(kind, k)) kov::store<int16_t>(r, static_cast<std::size_t>(at), value);
}
int32_t get32(int32_t kind, int32_t k, int32_t at) {
  const unsigned char* r = kov::topo::record_bytes(kind, k);
  return r ? kov::load<int32_t>(r, static_cast<std::size_t>(at)) : 0;
}

// Marks the solid of volume record `solid` for the check: the solid, and
// every face of its shells, with its edges when the volume is checked too.
// The faces run along the shell's face chain as this journal lays it out
// (face word 12); the face orientation (word 40) and the volume's first
// shell (word 8, 32 bits) are left as they are.
void mark(int32_t solid, bool edges) {
  set16(blk::kVolume, solid, vol::kCheckSolid, 1);
  set16(blk::kVolume, solid, vol::kCheckVolume, 0);
  const int32_t shells = kov::topo::table_count(blk::kShell), faces = kov::topo::table_count(blk::kFace);
  int32_t guard = 0;
  for (int32_t s = get32(blk::kVolume, solid, vol::kShell); s >= 1 && s <= shells && guard <= shells;
       s = get32(blk::kShell, s, shl::kNext), ++guard) {
    int32_t seen = 0;
    for (int32_t f = get32(blk::kShell, s, shl::kFace); f >= 1 && f <= faces && seen <= faces;
         f = get32(blk::kFace, f, fac::kNext), ++seen) {
      set16(blk::kFace, f, fac::kMark, 1);
      set16(blk::kFace, f, fac::kCheck, edges ? 0 : 1);
      if (!edges) continue;
      int32_t loop = 0, previous = 0, edge = 0, walked = 0;
      const int32_t limit = kov::topo::table_count(blk::kEdge);
      while (walked++ <= limit && isblva(&f, &loop, &previous, &edge) == 0) {
        set16(blk::kEdge, edge, edg::kCheck, 1);
        set16(blk::kEdge, edge, edg::kCheckState, 0);
        previous = edge;
      }
    }
  }
}

}  // namespace

int32_t isvswe(const int32_t* option, const int32_t* pair, const int32_t* volume, int32_t* diag, int32_t* status) {
  (void)pair;
  *status = 0;
  *diag = 0;
  const int32_t opt = *option;
  const bool check_volume = (opt / 10) % 10 == 1, loaded = (opt / 100) % 10 == 1;
  int32_t index = 0, solid = 1, step = 0, st = 0;
  bool opened = false;
  do {
    if (loaded) {
      // A solid already in the journal: its number among the solids the
      // journal's work area keeps.
      const int32_t kept = kov::topo::table_count(blk::kVolume);
      if (*volume < 1 || *volume > kept) {
        st = 27, step = 4;
        break;
      }
      index = solid = *volume;
    } else {
      if (istini() != 0) {
        st = 27, step = 1;
        break;
      }
      opened = true;
      if (istcha(volume, &index, &st) != 0 || st != 0) {
        if (st == 0) st = 27;
        step = 1;
        break;
      }
      // The loaded solid is the first record of the volume table.
      solid = 1;
    }
    mark(solid, check_volume);
    int32_t count = 0;
    const int32_t code = 0, one = 1;
    wsverd();
    const int32_t r = isvsol(&code, &one, &index, &count, &st);
    wsverf();
    if (r != 0 || st != 0) {
      if (st == 0) st = 27;
      step = 2;
      break;
    }
    if (count > 0) {
      *diag = 1;
    } else if (check_volume) {
      set16(blk::kVolume, solid, vol::kCheckVolume, 0);
      if (isvvol(&index, &count, &st) != 0 || st != 0) {
        if (st == 0) st = 27;
        step = 3;
        break;
      }
      if (count > 0) *diag = 2;
    }
    if (*diag != 0) {
      const int32_t d = *diag;
      const char text[] = "DIAG VERIF SWEEP";
      bftier(&d, text, static_cast<int32_t>(std::strlen(text)));
    }
  } while (false);
  if (opened) istdel();
  if (step != 0) {
    *status = st;
    const int32_t code = st * 100 + step;
    bftier(&code, " ISVSWE ", 8);
    return 1;
  }
  return 0;
}
