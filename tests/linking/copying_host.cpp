// A host program that declares a shared block itself instead of taking the
// library's header: the linker would copy the block into the program.
extern "C" double kov_comd_utili1[];

int main() { return kov_comd_utili1[0] == 0.0 ? 0 : 1; }
