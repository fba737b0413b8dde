// Picks the reader from the first bytes of the input.
#include "tables/table_reader.h"

#include "tables/abund_reader.h"
#include "tables/biom_hdf5_process.h"
#include "tables/biom_json_reader.h"
#include "tables/delimited_fields.h"
#include "tables/delimited_reader.h"
#include "tables/gzip_input.h"
#include "tables/file_bytes.h"
#include "tables/shared_reader.h"
#include "tables/table_faults.h"
#include "tables/table_formats.h"
#include "tables/text_view_buf.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace moskelt::tables {
namespace {

std::string ReadStart(std::istream& in)
{
    std::string start(DetectionBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return start;
}

// A table without a single isolate has nothing to draw from.
CommunityTable WithIsolates(CommunityTable table, const std::string& file)
{
    if (std::all_of(table.Samples.begin(), table.Samples.end(), [](const Sample& sample) { return sample.Total == 0; }))
        throw TableError(file + ": the table holds no isolates: every count of every sample is 0");
    return table;
}

// A label asked of a table that has none is refused rather than passed over.
void CheckNoLabel(TableKind kind, const std::string& file, const TableReadOptions& options)
{
    if (!options.Label.empty() && kind != TableKind::Shared && kind != TableKind::MothurAbund)
        throw TableError(file + ": label " + Quoted(options.Label)
                         + " cannot be chosen: only mothur's .shared, .rabund and .sabund files have labels");
}

// input, when given, holds the bytes in reads, for reading at offsets.
CommunityTable ReadTextTable(TableKind kind, std::istream& in, const std::string& file, const TableReadOptions& options,
                             AbundForm form = AbundForm::Unknown, const InputBytes* input = nullptr)
{
    CheckNoLabel(kind, file, options);
    switch (kind) {
    case TableKind::Shared: return ReadSharedTable(in, file, options.Label);
    case TableKind::MothurAbund: return ReadAbundFile(in, file, options.Label, form);
    case TableKind::BiomJson: return ReadBiomJson(in, file);
    case TableKind::Delimited:
    case TableKind::BiomHdf5: break;
    }
    return input != nullptr ? ReadDelimitedTable(in, *input, file, options) : ReadDelimitedTable(in, file, options);
}

// Refuses, saying what it is, a file that no reader could make sense of.
void RefuseUnreadable(std::string_view start, const std::string& file)
{
    if (const std::optional<std::string> what = UnreadableKind(start))
        throw TableError(file + ": " + *what);
}

std::string ReadStart(GzipReader& reader)
{
    std::string start(DetectionBytes, '\0');
    std::size_t size = 0;
    while (size < start.size())
        if (const std::size_t got = reader.Read(start.data() + size, start.size() - size))
            size += got;
        else
            break;
    start.resize(size);
    return start;
}

// The unpacked bytes of a gzip input in a temporary file, removed with this,
// for the HDF5 library, which reads only named files.
class UnpackedFile {
public:
    UnpackedFile(GzipReader& reader, const std::string& file)
    {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/moskelt-unpacked-XXXXXX";
        const int descriptor = ::mkstemp(path_.data());
        if (descriptor < 0)
            throw TableError(file + ": cannot unpack the table into a temporary file: " + std::strerror(errno));
        std::FILE* out = ::fdopen(descriptor, "wb");
        std::vector<char> buffer(std::size_t{1} << 16);
        try {
            while (const std::size_t got = reader.Read(buffer.data(), buffer.size()))
                if (std::fwrite(buffer.data(), 1, got, out) != got)
                    throw TableError(file + ": cannot unpack the table into a temporary file: " + std::strerror(errno));
        } catch (...) {
            std::fclose(out);
            ::unlink(path_.c_str());
            throw;
        }
        if (std::fclose(out) != 0) {
            ::unlink(path_.c_str());
            throw TableError(file + ": cannot unpack the table into a temporary file: " + std::strerror(errno));
        }
    }
    ~UnpackedFile() { ::unlink(path_.c_str()); }
    UnpackedFile(const UnpackedFile&) = delete;
    UnpackedFile& operator=(const UnpackedFile&) = delete;
    const std::string& Path() const noexcept { return path_; }

private:
    std::string path_;
};

// Reads the table that the gzip input in holds, from where in stands; in must
// be able to seek back there, since the kind is found first.
CommunityTable ReadUnpacked(std::istream& in, const std::string& file, const TableReadOptions& options,
                            const BiomReaderProcess& biom, AbundForm form)
{
    const std::istream::pos_type origin = in.tellg();
    const auto fromStart = [&] {
        in.clear();
        if (origin == std::istream::pos_type(-1) || !in.seekg(origin))
            throw TableError(file + ": the input cannot be read from its start again");
        return StreamSource(in, file);
    };
    std::string start;
    {
        GzipReader reader(fromStart(), file);
        start = ReadStart(reader);
    }
    RefuseUnreadable(start, file);
    const TableKind kind = DetectTableKind(start);
    if (kind == TableKind::BiomHdf5) {
        CheckNoLabel(kind, file, options);
        GzipReader reader(fromStart(), file);
        const UnpackedFile unpacked(reader, file);
        return ReadBiomHdf5InProcess(unpacked.Path(), file, biom);
    }
    GzipStreamBuf buffer(fromStart(), file);
    std::istream text(&buffer);
    try {
        CommunityTable table = ReadTextTable(kind, text, file, options, form);
        buffer.Rethrow();
        return table;
    } catch (const TableError&) {
        // A refusal of the unpacking ended the text early, whatever the reader made of that.
        buffer.Rethrow();
        throw;
    }
}

// Whether path is a pipe or a device, which can be read only once.
bool ReadOnlyOnce(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode));
}

// The first bytes of in; in is put back where it started.
std::string PeekStart(std::istream& in, const std::string& file)
{
    const std::istream::pos_type origin = in.tellg();
    std::string start = ReadStart(in);
    if (in.bad())
        throw TableError(file + ": the file cannot be read");
    in.clear();
    if (origin == std::istream::pos_type(-1) || !in.seekg(origin))
        throw TableError(file + ": the input cannot be read from its start again");
    return start;
}

// Reads the table in holds, which can seek; path is the file it was opened
// from, or nothing for input that is no named file (then HDF5 is refused).
// input, when given, holds the bytes in reads, for reading at offsets.
CommunityTable ReadSeekable(std::istream& in, const std::string& file, const TableReadOptions& options,
                            const BiomReaderProcess& biom, const std::string* path, const InputBytes* input = nullptr)
{
    const std::string start = PeekStart(in, file);
    const AbundForm form = path != nullptr ? AbundFormOfName(WithoutGzipEnding(*path)) : AbundForm::Unknown;
    if (IsGzip(start))
        return WithIsolates(ReadUnpacked(in, file, options, biom, form), file);
    RefuseUnreadable(start, file);
    const TableKind kind = DetectTableKind(start);
    if (kind == TableKind::Delimited && input == nullptr && path != nullptr) {
        // A regular file is also read at offsets, in parts on several threads.
        const FileBytes bytes(*path, file);
        if (bytes.Opened())
            return WithIsolates(ReadTextTable(kind, in, file, options, form, &bytes.Bytes()), file);
    }
    if (kind != TableKind::BiomHdf5)
        return WithIsolates(ReadTextTable(kind, in, file, options, form, input), file);
    if (path == nullptr)
        throw TableError(file + ": a BIOM 2.1 (HDF5) table must be given as a file, not through a pipe");
    CheckNoLabel(kind, file, options);
    return WithIsolates(ReadBiomHdf5InProcess(*path, file, biom), file);
}

} // namespace

CommunityTable ReadTableFile(const std::string& path, const TableReadOptions& options, const BiomReaderProcess& biom)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw TableError(path + ": cannot be read: it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (in && ReadOnlyOnce(path)) {
        const auto read = [&in, &path](char* buffer, std::size_t size) {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad())
                throw TableError(path + ": the file cannot be read");
            return static_cast<std::size_t>(in.gcount());
        };
        return ReadTableInput(read, path, options);
    }
    if (!in)
        throw TableError(path + ": cannot be read: " + std::strerror(errno));
    return ReadSeekable(in, path, options, biom, &path);
}

CommunityTable ReadTableStream(std::istream& in, const std::string& file, const TableReadOptions& options)
{
    return ReadSeekable(in, file, options, {}, nullptr);
}

bool StartsAsTypedList(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::string start = ReadStart(in);
    return DetectTableKind(start) == TableKind::Delimited && IsTypedListLine(FirstLineOf(start));
}

bool ContentShowsATable(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    std::string start = ReadStart(in);
    if (UnreadableKind(start))
        return true; // for the reader to say what it is
    if (!IsGzip(start))
        return DetectTableKind(start) != TableKind::Delimited;
    try {
        in.clear();
        in.seekg(0);
        GzipReader reader(StreamSource(in, path), path);
        start = ReadStart(reader);
    } catch (const TableError&) {
        return true; // damaged: the reader says how
    }
    if (UnreadableKind(start) || DetectTableKind(start) != TableKind::Delimited)
        return true;
    // Unpacked text is a table when its first line names more than one column
    // and is not the first line of a typed list.
    std::string line(FirstLineOf(start));
    std::vector<std::string_view> cells;
    return SplitCells(line, DetectDelimiter(line), cells).Column == 0 && cells.size() >= 2 && !IsTypedListLine(line);
}

CommunityTable ReadTableInput(const InputRead& read, const std::string& file, const TableReadOptions& options,
                              std::size_t limit)
{
    std::string text;
    std::string buffer(std::size_t{1} << 16, '\0');
    while (const std::size_t got = read(buffer.data(), buffer.size())) {
        if (got > limit - text.size())
            throw TableError(file + ": the input holds more than " + SizeText(limit)
                             + ", the most a table read from a pipe may hold; give a table that large as a file");
        text.append(buffer.data(), got);
    }
    TextViewBuf view(text);
    std::istream in(&view);
    const InputBytes bytes = BytesOf(text);
    return ReadSeekable(in, file, options, {}, nullptr, &bytes);
}

} // namespace moskelt::tables
