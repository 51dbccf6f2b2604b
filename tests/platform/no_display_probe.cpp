// Runs an application with no display to open windows on, and prints its status code.

#include "platform/owl.h"

#include <cstdio>

int main(int argc, char** argv) {
    TApplication application("Vortilux", argc, argv);
    const int status = application.Run();
    std::fflush(stderr);
    std::printf("status %d\n", status);
    return 0;
}
