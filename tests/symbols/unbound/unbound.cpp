// A library linked without -Bsymbolic-functions, for the test of the
// symbols check: its call of its own exported routine goes through the
// procedure linkage table, where a library loaded before it could take it.
extern "C" __attribute__((visibility("default"), noinline)) int kov_unbound_leaf(int x) { return x + 1; }
extern "C" __attribute__((visibility("default"))) int kov_unbound_caller(int x) { return 2 * kov_unbound_leaf(x); }
