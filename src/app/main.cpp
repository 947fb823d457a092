#include <cstdio>

int main() {
    std::printf("Quandrel %s\n", QUANDREL_VERSION);
    return 0;
}
