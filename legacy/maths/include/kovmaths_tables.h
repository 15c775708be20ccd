// Graphs in structured tables, connected components, record sorts and the
// growth of tables held through a work-table descriptor.
#pragma once

#include <cstdint>

#include "kov/legacy.h"


// ------------------------------------------------------------------- graphs
// A graph is the reference of an 8-word header table {kind, orientation,
// NE, edge table, NV, vertex table, incidence table, user word}; edges are
// 24-byte rows {end 1, end 2, flag, attribute, real}, vertices 8-byte rows
// {list start, attribute}, the incidence table holds per vertex a count and
// that many edge numbers. Result 1 when the status is not 0. Statuses: 36 no
// memory, 4751 not a valid graph, 4752 a table missing or a table operation
// failed, 4753 edge outside 1..NE, 4754 k outside the degree or no edges,
// 4755/4756 k beyond the entering/leaving edges, 4757 vertex outside 1..NV
// or end number not 1 or 2, 4758 vertex row unreadable, 4759 no neighbour
// k, 4760 vertex not an end of the edge, 4763 kind not 0, 4764 orientation
// or flag not 0 or 1, 4765 edge count below 1, 4766 edge with equal ends,
// 4767 a table operation failed during an update, 4746 and 186 counting.

// Neighbour routine of cpcnx1 (the shape of ygrsvs): neighbour k of the
// vertex; status 4759, 4761 or 4762 when there is none.
typedef int32_t (*kov_graph_neighbour)(const int32_t* graph, const int32_t* vertex, const int32_t* k,
                                       int32_t* neighbour, int32_t* other, int32_t* status);

// New empty graph of kind 0 or 1 (only kind 0 is usable) and orientation 0/1.
KOV_API int32_t ygwgra(const int32_t* kind, const int32_t* orientation, const int32_t* user, int32_t* graph,
                       int32_t* status);
// Releases the graph's tables and header; user := the user word.
KOV_API int32_t ygdgra(const int32_t* graph, int32_t* user, int32_t* status);
// Adds vertex NV + 1 with an empty list; vertex := its number.
KOV_API int32_t ygwsom(const int32_t* graph, const int32_t* attribute, int32_t* vertex, int32_t* status);
// Adds edge NE + 1 from end 1 to end 2 (the flag is kept in graphs of
// orientation 1); edge := its number.
KOV_API int32_t ygware(const int32_t* graph, const int32_t* end1, const int32_t* end2, const int32_t* flag,
                       const int32_t* attribute, const double* real, int32_t* edge, int32_t* status);
// Adds count edges at once: ends(2, count), data(2, count) = (flag, attribute).
KOV_API int32_t ygwgr0(const int32_t* graph, const int32_t* count, const int32_t* ends, const int32_t* data,
                       int32_t* status);
// Deletes an edge (later edges are renumbered); attribute := its attribute.
KOV_API int32_t ygdare(const int32_t* graph, const int32_t* edge, int32_t* attribute, int32_t* status);
// Deletes every edge whose attribute equals the value.
KOV_API int32_t ygdars(const int32_t* graph, const int32_t* attribute, int32_t* status);
// Number of edges / of vertices.
KOV_API int32_t ygrare(const int32_t* graph, int32_t* count, int32_t* status);
KOV_API int32_t ygrsom(const int32_t* graph, int32_t* count, int32_t* status);
// Reads / writes the attribute of an edge.
KOV_API int32_t ygrata(const int32_t* graph, const int32_t* edge, int32_t* attribute, int32_t* status);
KOV_API int32_t ygwata(const int32_t* graph, const int32_t* edge, const int32_t* attribute, int32_t* status);
// Reads / writes the attribute of a vertex.
KOV_API int32_t ygrats(const int32_t* graph, const int32_t* vertex, int32_t* attribute, int32_t* status);
KOV_API int32_t ygwats(const int32_t* graph, const int32_t* vertex, const int32_t* attribute, int32_t* status);
// Number of edges in the vertex's list.
KOV_API int32_t ygrcis(const int32_t* graph, const int32_t* vertex, int32_t* degree, int32_t* status);
// Edge at position k of the vertex's list and its attribute.
KOV_API int32_t ygrais(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge,
                       int32_t* attribute, int32_t* status);
// k-th edge by which the vertex can be left (undirected edges from both
// ends), k-th edge leaving it, k-th edge entering it.
KOV_API int32_t ygraie(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge,
                       int32_t* attribute, int32_t* status);
KOV_API int32_t ygraoe(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge,
                       int32_t* attribute, int32_t* status);
KOV_API int32_t ygraoi(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* edge,
                       int32_t* attribute, int32_t* status);
// Number of edges ygraie can return for the vertex.
KOV_API int32_t ygrces(const int32_t* graph, const int32_t* vertex, int32_t* count, int32_t* status);
// End k (1 or 2) of an edge and that vertex's attribute.
KOV_API int32_t ygrsar(const int32_t* graph, const int32_t* edge, const int32_t* k, int32_t* vertex,
                       int32_t* attribute, int32_t* status);
// The other end of an edge seen from one of its ends, with its attribute.
KOV_API int32_t ygrsas(const int32_t* graph, const int32_t* edge, const int32_t* vertex, int32_t* other,
                       int32_t* attribute, int32_t* status);
// Neighbour through the k-th edge of the vertex's list, with its attribute;
// 4759 (no trace) when k exceeds the degree.
KOV_API int32_t ygrsvs(const int32_t* graph, const int32_t* vertex, const int32_t* k, int32_t* neighbour,
                       int32_t* attribute, int32_t* status);
// Consistency check of a graph, remembering the last graph found sound
// (ygveri) or not (vfygra).
KOV_API int32_t ygveri(const int32_t* graph, int32_t* status);
KOV_API int32_t vfygra(const int32_t* graph, int32_t* status);
// Counting steps of ygwgr0 over R vertices and k edges: list starts
// C(R + 1) and lists L(R + 2k) of the new edges (cocyc1); merge of the old
// rows and lists of NV vertices with them into new ones (cocyc2); shift of
// the new edge numbers by NE (cocyc3). Status 4746 bad vertex count, 186 bad
// edge count.
KOV_API int32_t cocyc1(const int32_t* r, const int32_t* k, const int32_t* ends, int32_t* c, int32_t* l,
                       int32_t* status);
KOV_API int32_t cocyc2(const int32_t* nv, const int32_t* old_rows, const int32_t* old_lists, const int32_t* r,
                       const int32_t* c, const int32_t* l, int32_t* new_rows, int32_t* new_lists, int32_t* status);
KOV_API int32_t cocyc3(const int32_t* ne, const int32_t* r, const int32_t* c, int32_t* l, int32_t* status);

// ----------------------------------------------------- connected components
// Labels the component of the start vertex with component + 1 (component 0
// clears the labels first) by a walk through the neighbour routine; count :=
// vertices labelled; a stop vertex (0: none) ends the walk of its finder's
// neighbours. Statuses 4767, 4757, 36.
KOV_API int32_t cpcnx1(const int32_t* graph, const int32_t* start, const int32_t* stop,
                       kov_graph_neighbour neighbour, int32_t* count, int32_t* component, int32_t* labels,
                       int32_t* status);
// Number of components; unless stack is -1 (then set to 0), stack := a new
// stack of 4-byte integers holding the smallest vertex of each.
KOV_API int32_t ygicnb(const int32_t* graph, int32_t* count, int32_t* stack, int32_t* status);
// stack := a new stack of the vertices of the vertex's component, ascending.
KOV_API int32_t ygicsc(const int32_t* graph, const int32_t* vertex, int32_t* stack, int32_t* status);
// Groups of N elements joined by link records {2, element, element, ...} of
// L words named in the elements' lists (list(start(i)) = m, then m record
// numbers): label(2, i) := group of element i, label(1, i) := 0; used links
// get word 1 := -2. Error 1 self link, 2 stack full, 3 incomplete labelling,
// 4 link between groups; result 1 when error is not 0.
KOV_API int32_t flafc3(const int32_t* n, int16_t* label, int32_t* groups, const int32_t* start, const int32_t* list,
                       int32_t* records, const int32_t* l, int32_t* error);

// ------------------------------------------------------------ record sorts
// Records of L elements stored row after row; key columns are 1-based.
// Sorts records of 8-byte reals ascending on the key column (alibor permutes
// the 4-byte companion array with them). 1 (partly sorted) only for tables
// too long for the part stack.
KOV_API int32_t alibar(double* table, const int32_t* count, const int32_t* key, const int32_t* l);
KOV_API int32_t alibor(double* table, int32_t* companion, const int32_t* count, const int32_t* key,
                       const int32_t* l);
// Sorts records of 4-byte integers on key columns keys(1..K) in turn, each
// breaking the ties of the previous; nothing is sorted without memory.
KOV_API int32_t multir(int32_t* table, const int32_t* count, const int32_t* l, const int32_t* key_count,
                       const int32_t* keys);
// Index sorts of the record numbers held in the index column (record v is
// row v - first + 1): records of 2-byte integers with 2-byte record numbers,
// records of 8-byte reals with the index column counted in 4-byte words.
KOV_API int32_t suri2(int16_t* rows, const int32_t* l, const int32_t* count, const int32_t* key,
                      const int32_t* index, const int32_t* first);
KOV_API int32_t surr8(double* rows, const int32_t* l, const int32_t* count, const int32_t* key,
                      const int32_t* index, const int32_t* first);
// Copies the first record and every record whose column K differs from the
// last copied; kept := records copied. Status 4 (nothing written) when K is
// outside 1..L or count < 1.
KOV_API int32_t tassi4(const int32_t* table, const int32_t* l, const int32_t* count, const int32_t* key,
                       int32_t* output, int32_t* kept, int32_t* status);
// Caller routines of tasses: test answers bit 0 clear when two records are
// to be merged; combine merges record j into the kept one; close finishes a
// kept record.
typedef int32_t (*kov_record_test)(const double* kept, const double* next);
typedef int32_t (*kov_record_combine)(double* kept, double* next, const int32_t* j, const int32_t* count);
typedef int32_t (*kov_record_close)(double* kept);
// Merges neighbouring records of 8-byte reals; count := records kept.
KOV_API int32_t tasses(kov_record_test test, kov_record_combine combine, kov_record_close close, double* table,
                       const int32_t* l, int32_t* count);
// Copies count records of `bytes` bytes to the output in reverse order (the
// output may be the table itself).
KOV_API int32_t invtal(const void* table, const int32_t* bytes, const int32_t* count, void* output);
// Changes the record length of a table of 8-byte reals from A to B in place
// (reas: moving the records by the shift, down when shrinking, up when
// growing).
KOV_API int32_t rear(double* table, const int32_t* a, const int32_t* b, const int32_t* count);
KOV_API int32_t reas(double* table, const int32_t* a, const int32_t* b, const int32_t* count, const int32_t* shift);
// Logical: the value is one of the n integers of the list.
KOV_API int32_t memtab(const int32_t* value, const int32_t* list, const int32_t* n);
// Makes the descriptor {handle, position, capacity, in use, type} hold at
// least n elements (n + extra when memory allows); sorall keeps the
// position as index - 1, soral2 as the index. Logical result: true on
// failure (status 36).
KOV_API int32_t sorall(void* base, int32_t* descriptor, const int32_t* n, const int32_t* extra, int32_t* status);
KOV_API int32_t soral2(void* base, int32_t* descriptor, const int32_t* n, const int32_t* extra, int32_t* status);
// Logical: the temporary-result flag of the system state area (false while
// the area does not exist).
KOV_API int32_t lsotmp(void);
// Reads (mode 1) or writes (mode 2) a hidden-line switch of a display-mode
// word: family "HLR", options "STANDARD", "PARTICIP", "WIREFRAM",
// "HLCHOOSE", "HLTEXTUR", "HLTHICKN". Logical result: true when the status
// (228 bad value, 256 bad family, option or mode) is not 0.
KOV_API int32_t solrdk(const int32_t* mode, int32_t* word, const char* family, const char* option, int32_t* value,
                       int32_t* status, int32_t family_len, int32_t option_len);
// The same on the shared display-mode word; "STANDARD" is refused.
KOV_API int32_t solsvs(const int32_t* mode, const char* family, const char* option, int32_t* value,
                       int32_t* status, int32_t family_len, int32_t option_len);
