// A C++ program that does nothing but start and end: what starting any
// process that loads the C++ library costs on this machine. The start
// benchmark runs it beside krvhost as the machine's own yardstick.

#include <iostream>

int main()
{
    std::cout.flush();
    return 0;
}
