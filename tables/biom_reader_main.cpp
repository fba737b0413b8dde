// moskelt-biom PATH NAME: reads the BIOM 2.1 (HDF5) table at PATH and writes
// it to standard output in the hand-over form of table_wire.h, or the refusal
// naming NAME. moskelt-biom --write PATH ID BY: reads a table in that form from
// standard input and writes it to PATH as BIOM 2.1, answering nothing or a
// refusal. moskelt-biom --image NAME ID BY: the same, but answers the bytes of
// the BIOM 2.1 file, made in memory, for the asking program to write (NAME
// names the output in messages). Programs run it so that only this helper loads the HDF5 library,
// and a crash or a hang inside it on a damaged file ends the helper, not them.
#include "tables/biom_hdf5_process.h"
#include "tables/biom_hdf5_reader.h"
#include "tables/biom_hdf5_writer.h"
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

// Standard input to its end; the table it holds was made by the asking program.
bool ReadAll(std::string& bytes)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

// Writes the table handed over to path, or answers its image when image is set.
std::string Write(const std::string& path, const std::string& id, const std::string& generatedBy, bool image)
{
    using namespace moskelt::tables;
    std::string bytes;
    if (!ReadAll(bytes))
        return RefusalToWire(path + ": the table to write could not be read from the asking program");
    const CommunityTable table = TableFromWire(bytes, path);
    bytes = {};
    if (image)
        return BiomHdf5Image(path, table, id, generatedBy);
    WriteBiomHdf5(path, table, id, generatedBy);
    return {};
}

} // namespace

// GCC says AddressSanitizer is on by a macro, clang by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define MOSKELT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSKELT_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(MOSKELT_ADDRESS_SANITIZER)
// In a build with AddressSanitizer, the HDF5 library's own faults on a damaged
// file (an overlapping copy, a wild read) end this helper by the signal they
// raise in a release build, which the reading side reports, rather than by the
// sanitizer's report of a library that is not ours.
extern "C" const char* __asan_default_options()
{
    return "replace_intrin=0:handle_segv=0";
}
#endif

int main(int argc, char** argv)
{
    using namespace moskelt::tables;
    const bool image = argc == 5 && std::string_view(argv[1]) == "--image";
    const bool write = image || (argc == 5 && std::string_view(argv[1]) == "--write");
    if (argc != 3 && !write) {
        std::fputs("usage: moskelt-biom PATH NAME\n       moskelt-biom --write PATH ID GENERATED-BY\n"
                   "       moskelt-biom --image NAME ID GENERATED-BY\n",
                   stderr);
        return 2;
    }
    const std::string file = argv[2];
    std::string answer;
    try {
        if (write)
            answer = Write(argv[2], argv[3], argv[4], image);
        else
            answer = TableToWire(ReadBiomHdf5(argv[1], file, [] { WriteAll({&BiomReaderProgressByte, 1}); }));
    } catch (const TableError& error) {
        answer = RefusalToWire(error.what());
    } catch (const std::bad_alloc&) {
        answer = RefusalToWire(file + ": the table needs more memory than there is");
    }
    return WriteAll(answer) ? 0 : 1;
}
