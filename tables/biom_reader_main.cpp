// moskelt-biom-reader PATH NAME: reads the BIOM 2.1 (HDF5) table at PATH and
// writes it to standard output in the hand-over form of table_wire.h, or the
// refusal naming NAME. Programs run it so that a crash or a hang inside the
// HDF5 library on a damaged file ends this helper, not them.
#include "tables/biom_hdf5_process.h"
#include "tables/biom_hdf5_reader.h"
#include "tables/table_wire.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

bool WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace moskelt::tables;
    if (argc != 3) {
        std::fputs("usage: moskelt-biom-reader PATH NAME\n", stderr);
        return 2;
    }
    const std::string file = argv[2];
    std::string answer;
    try {
        answer = TableToWire(ReadBiomHdf5(argv[1], file, [] { WriteAll({&BiomReaderProgressByte, 1}); }));
    } catch (const TableError& error) {
        answer = RefusalToWire(error.what());
    } catch (const std::bad_alloc&) {
        answer = RefusalToWire(file + ": the table needs more memory than there is");
    }
    return WriteAll(answer) ? 0 : 1;
}
