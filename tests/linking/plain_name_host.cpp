// A host program that declares a shared block under its legacy name: the
// blocks are named kov_comd_<name> in the object files, so the name is
// left undefined and the link stops.
extern "C" double data[];

int main() { return data[0] == 0.0 ? 0 : 1; }
