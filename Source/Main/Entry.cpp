// The program's entry.
#include <cstdio>

int main() {
    std::puts("Velmora: the foundation is built; the window comes with the shell.");
    return 0;
}
