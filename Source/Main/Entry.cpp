// The program's entry: the game takes no options.
#include <clocale>

#include "Main/Startup.h"

int main() {
    // Only the character classes follow the user's locale (typed letters and
    // digits); numbers in the data files are always read with a dot.
    setlocale(LC_CTYPE, "");
    return WinMain(nullptr, nullptr, nullptr, 0);
}
