#include <cstdio>

int main() {
    std::puts("gravelrun: start-up is being written");
    return 1;
}
