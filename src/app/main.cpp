// sigap-ro: the desktop program.
#include "app/desktop.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // The usage needs no display: it is answered before anything of the window system loads.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(sigap::desktopUsage(), stdout);
            return 0;
        }
    return sigap::runDesktop(argc, argv);
}
