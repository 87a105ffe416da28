// krvhost: drives the KRV machine module from the command line.
#include <cstdio>
#include <cstring>

static int Usage()
{
    std::fprintf(stderr, "usage: krvhost --version\n");
    return 2;
}

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("krvhost %s\n", KRV_VERSION);
        return 0;
    }
    return Usage();
}
