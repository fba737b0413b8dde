// Start-up: the main window comes next.
#include <cstdio>
int main()
{
    std::fputs("moskelt: the main window is not built yet; use build/release/cli/moskelt-curve\n", stderr);
    return 1;
}
