// Writes the manual page of moskelt-curve from the README, at build time:
// readme_to_man README.md moskelt-curve.1 VERSION
#include "packaging/man_page.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: readme_to_man README.md OUTPUT.1 VERSION\n");
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    const std::string readme((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    if (!input.good() && !input.eof()) {
        std::fprintf(stderr, "readme_to_man: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::optional<std::string> page = moskelt::ManPageFromReadme(readme, "moskelt-curve", 1, argv[3]);
    if (!page) {
        std::fprintf(stderr, "readme_to_man: %s has no section \"### moskelt-curve(1)\"\n", argv[1]);
        return 1;
    }
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    output << *page;
    output.close();
    if (!output) {
        std::fprintf(stderr, "readme_to_man: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
