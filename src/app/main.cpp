#include <cstdio>

int main() {
    std::puts("torvik");
    return 0;
}
