#include <cstdio>

int main() {
    std::puts("mission-shooter: not playable yet");
    return 0;
}
