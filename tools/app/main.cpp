// The program's entry point.
#include <cstdio>

int main(int, char**)
{
    std::puts("homeschool");
    return 0;
}
