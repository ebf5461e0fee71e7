// The floor of a process's wall time on this machine: a program linked like `tavo` that does
// nothing.
int main() { return 0; }
