// The BIOM 2.1 reader. The types are the matrix's rows ("observations"); the
// samples' counts come from /sample/matrix, which holds them column by column:
// data[indptr[s] .. indptr[s+1]) are sample s's counts and indices their rows.
#include "tables/biom_hdf5_reader.h"

#include "tables/count_text.h"
#include "tables/hdf5_handle.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace moskelt::tables {
namespace {

constexpr const char* SampleIds = "/sample/ids";
constexpr const char* ObservationIds = "/observation/ids";
constexpr const char* Data = "/sample/matrix/data";
constexpr const char* Indices = "/sample/matrix/indices";
constexpr const char* Indptr = "/sample/matrix/indptr";

// Elements read at a time from the matrix.
constexpr hsize_t BlockElements = hsize_t{1} << 18;

class Hdf5Reader {
public:
    Hdf5Reader(const std::string& path, const std::string& file)
        : File(file), Handle(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT))
    {
        if (!Handle.Valid())
            FailAtPath(File, "/", "the file cannot be opened as HDF5");
    }

    CommunityTable Read()
    {
        CommunityTable table;
        const std::vector<std::string> names = ReadStrings(SampleIds);
        const std::vector<std::uint64_t> shape = ReadShape();
        if (shape[1] != names.size())
            FailAtPath(File, "/", "the shape attribute says " + std::to_string(shape[1]) + " samples, " + SampleIds
                                      + " lists " + std::to_string(names.size()));
        if (names.empty())
            FailAtPath(File, SampleIds, "the table is empty: it has no samples");
        if (shape[0] == 0)
            FailAtPath(File, "/", "the table is empty: the shape attribute gives no types");
        table.TypeCount = static_cast<std::size_t>(shape[0]);

        NameRegister register_;
        table.Samples.resize(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].empty())
                FailAtPath(File, Indexed(SampleIds, i), "the sample has no name");
            if (const auto earlier = register_.Add(names[i], i))
                FailAtPath(File, Indexed(SampleIds, i),
                           "sample name " + Quoted(names[i]) + " is given twice (first at [" + std::to_string(*earlier)
                               + "])");
            table.Samples[i].Name = names[i];
        }
        ReadMatrix(table);
        ReadTypeNames(table);
        FitToCounts(table);
        return table;
    }

private:
    QuietHdf5Errors Quiet; // first, so that it is quiet before the file is opened
    const std::string& File;
    Hdf5File Handle;

    // Opens a dataset, saying which part of its path is missing.
    Hdf5Dataset Open(const std::string& path) const
    {
        for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
            const std::string part = path.substr(0, slash);
            if (H5Lexists(Handle.Get(), part.c_str(), H5P_DEFAULT) <= 0)
                FailAtPath(File, part, "missing: this is no BIOM 2.1 table");
            if (slash == std::string::npos)
                break;
        }
        Hdf5Dataset dataset(H5Dopen2(Handle.Get(), path.c_str(), H5P_DEFAULT));
        if (!dataset.Valid())
            FailAtPath(File, path, "cannot be opened as a dataset");
        return dataset;
    }

    // The length of a one-dimensional dataset.
    hsize_t Length(const Hdf5Dataset& dataset, const std::string& path) const
    {
        const Hdf5Space space(H5Dget_space(dataset.Get()));
        hsize_t length = 0;
        if (H5Sget_simple_extent_ndims(space.Get()) != 1 || H5Sget_simple_extent_dims(space.Get(), &length, nullptr) < 0)
            FailAtPath(File, path, "is not a one-dimensional list");
        return length;
    }

    // Reads count elements from offset into buffer, converted to memoryType.
    void ReadBlock(const Hdf5Dataset& dataset, const std::string& path, hid_t memoryType, hsize_t offset,
                   hsize_t count, void* buffer) const
    {
        const Hdf5Space fileSpace(H5Dget_space(dataset.Get()));
        const Hdf5Space memorySpace(H5Screate_simple(1, &count, nullptr));
        if (count == 0)
            return;
        if (H5Sselect_hyperslab(fileSpace.Get(), H5S_SELECT_SET, &offset, nullptr, &count, nullptr) < 0
            || H5Dread(dataset.Get(), memoryType, memorySpace.Get(), fileSpace.Get(), H5P_DEFAULT, buffer) < 0)
            FailAtPath(File, path, "cannot be read");
    }

    std::vector<std::string> ReadStrings(const std::string& path) const
    {
        const Hdf5Dataset dataset = Open(path);
        const hsize_t length = Length(dataset, path);
        const Hdf5Type fileType(H5Dget_type(dataset.Get()));
        if (H5Tget_class(fileType.Get()) != H5T_STRING)
            FailAtPath(File, path, "holds no text");
        // Read in the file's character set: the library does not convert between them.
        const Hdf5Type memoryType(H5Tcopy(H5T_C_S1));
        H5Tset_cset(memoryType.Get(), H5Tget_cset(fileType.Get()));
        std::vector<std::string> strings(static_cast<std::size_t>(length));
        if (H5Tis_variable_str(fileType.Get()) > 0) {
            H5Tset_size(memoryType.Get(), H5T_VARIABLE);
            std::vector<char*> texts(strings.size(), nullptr);
            const Hdf5Space space(H5Dget_space(dataset.Get()));
            if (H5Dread(dataset.Get(), memoryType.Get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()) < 0)
                FailAtPath(File, path, "cannot be read");
            for (std::size_t i = 0; i < texts.size(); ++i)
                strings[i] = texts[i] != nullptr ? texts[i] : "";
            H5Dvlen_reclaim(memoryType.Get(), space.Get(), H5P_DEFAULT, texts.data());
        } else {
            const std::size_t size = H5Tget_size(fileType.Get());
            H5Tset_size(memoryType.Get(), size);
            // Keeping the file's padding keeps every byte: a null-terminated
            // copy would give up the last one to the terminator.
            H5Tset_strpad(memoryType.Get(), H5Tget_strpad(fileType.Get()));
            std::vector<char> bytes(size * strings.size());
            if (!bytes.empty()
                && H5Dread(dataset.Get(), memoryType.Get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()) < 0)
                FailAtPath(File, path, "cannot be read");
            for (std::size_t i = 0; i < strings.size(); ++i) {
                const char* text = bytes.data() + i * size;
                strings[i].assign(text, strnlen(text, size));
                // Space-padded strings keep their padding in the file.
                strings[i].erase(strings[i].find_last_not_of(' ') + 1);
            }
        }
        return strings;
    }

    // The root's shape attribute: types, samples.
    std::vector<std::uint64_t> ReadShape() const
    {
        if (H5Aexists(Handle.Get(), "shape") <= 0)
            FailAtPath(File, "/", "the shape attribute is missing: this is no BIOM 2.1 table");
        const Hdf5Attribute attribute(H5Aopen(Handle.Get(), "shape", H5P_DEFAULT));
        const Hdf5Space space(H5Aget_space(attribute.Get()));
        const Hdf5Type type(H5Aget_type(attribute.Get()));
        std::vector<std::int64_t> shape(2, -1);
        if (H5Tget_class(type.Get()) != H5T_INTEGER || H5Sget_simple_extent_npoints(space.Get()) != 2
            || H5Aread(attribute.Get(), H5T_NATIVE_INT64, shape.data()) < 0 || shape[0] < 0 || shape[1] < 0)
            FailAtPath(File, "/", "the shape attribute is not two whole numbers, types and samples");
        return {static_cast<std::uint64_t>(shape[0]), static_cast<std::uint64_t>(shape[1])};
    }

    std::vector<std::int64_t> ReadIndexes(const Hdf5Dataset& dataset, const std::string& path, hsize_t offset,
                                          hsize_t count) const
    {
        std::vector<std::int64_t> values(static_cast<std::size_t>(count));
        ReadBlock(dataset, path, H5T_NATIVE_INT64, offset, count, values.data());
        return values;
    }

    void CheckIntegers(const Hdf5Dataset& dataset, const std::string& path) const
    {
        const Hdf5Type type(H5Dget_type(dataset.Get()));
        if (H5Tget_class(type.Get()) != H5T_INTEGER)
            FailAtPath(File, path, "holds no whole numbers");
    }

    // The counts of a block, each checked to be a whole number from 0, as the
    // file stores them (whole numbers, or floating point as BIOM writes them).
    class CountBlock {
    public:
        CountBlock(const Hdf5Reader& reader, const Hdf5Dataset& dataset) : Reader(reader), Dataset(dataset)
        {
            const Hdf5Type type(H5Dget_type(dataset.Get()));
            const H5T_class_t typeClass = H5Tget_class(type.Get());
            if (typeClass == H5T_FLOAT)
                Kind = Float;
            else if (typeClass == H5T_INTEGER)
                Kind = H5Tget_sign(type.Get()) == H5T_SGN_NONE ? Unsigned : Signed;
            else
                FailAtPath(Reader.File, Data, "holds no numbers");
        }

        void Read(hsize_t offset, hsize_t count)
        {
            Raw.resize(static_cast<std::size_t>(count));
            const hid_t memoryType = Kind == Float ? H5T_NATIVE_DOUBLE
                                     : Kind == Signed ? H5T_NATIVE_INT64
                                                      : H5T_NATIVE_UINT64;
            Reader.ReadBlock(Dataset, Data, memoryType, offset, count, Raw.data());
        }

        // Element i of the block as a count; fault tells what is wrong with it.
        std::uint64_t Count(std::size_t i, CountFault& fault, std::string& text) const
        {
            fault = CountFault::None;
            if (Kind == Unsigned)
                return Raw[i];
            if (Kind == Signed) {
                const auto value = static_cast<std::int64_t>(Raw[i]);
                if (value >= 0)
                    return static_cast<std::uint64_t>(value);
                fault = CountFault::Negative;
                text = std::to_string(value);
                return 0;
            }
            double value = 0;
            std::memcpy(&value, &Raw[i], sizeof value);
            if (value >= 0 && value < 18446744073709551616.0 && std::floor(value) == value)
                return static_cast<std::uint64_t>(value);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", value);
            text = buffer;
            fault = std::isnan(value) ? CountFault::NotANumber
                    : value < 0       ? CountFault::Negative
                    : std::isinf(value) || value >= 18446744073709551616.0 ? CountFault::TooLarge
                                                                           : CountFault::NotWhole;
            return 0;
        }

    private:
        enum { Float, Signed, Unsigned } Kind = Float;
        const Hdf5Reader& Reader;
        const Hdf5Dataset& Dataset;
        std::vector<std::uint64_t> Raw; // 8 bytes per element, whichever kind they are
    };

    void ReadMatrix(CommunityTable& table) const
    {
        const Hdf5Dataset data = Open(Data);
        const Hdf5Dataset indices = Open(Indices);
        const Hdf5Dataset indptrSet = Open(Indptr);
        CheckIntegers(indices, Indices);
        CheckIntegers(indptrSet, Indptr);
        const hsize_t entries = Length(data, Data);
        if (Length(indices, Indices) != entries)
            FailAtPath(File, Indices, "has " + std::to_string(Length(indices, Indices)) + " elements, " + Data
                                          + " " + std::to_string(entries));
        const std::size_t samples = table.Samples.size();
        if (Length(indptrSet, Indptr) != samples + 1)
            FailAtPath(File, Indptr, "has " + std::to_string(Length(indptrSet, Indptr)) + " elements, not one more than the "
                                         + std::to_string(samples) + " samples");
        const std::vector<std::int64_t> indptr = ReadIndexes(indptrSet, Indptr, 0, samples + 1);
        for (std::size_t s = 0; s <= samples; ++s) {
            const bool fits = s == 0 ? indptr[0] == 0
                                     : indptr[s] >= indptr[s - 1] && static_cast<std::uint64_t>(indptr[s]) <= entries;
            if (!fits || (s == samples && static_cast<std::uint64_t>(indptr[s]) != entries))
                FailAtPath(File, Indexed(Indptr, s),
                           std::to_string(indptr[s]) + " does not start sample " + std::to_string(s)
                               + " within the " + std::to_string(entries) + " counts");
        }

        const std::uint64_t types = table.TypeCount;
        CountBlock counts(*this, data);
        std::size_t sample = 0;
        std::vector<std::int64_t> rowsOfSample; // to find a row given twice
        for (hsize_t offset = 0; offset < entries; offset += BlockElements) {
            const hsize_t count = std::min(BlockElements, entries - offset);
            counts.Read(offset, count);
            const std::vector<std::int64_t> rows = ReadIndexes(indices, Indices, offset, count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t element = offset + i;
                while (element >= static_cast<std::uint64_t>(indptr[sample + 1])) {
                    CheckRowsOnce(rowsOfSample, table.Samples[sample]);
                    ++sample;
                }
                if (rows[i] < 0 || static_cast<std::uint64_t>(rows[i]) >= types)
                    FailAtPath(File, Indexed(Indices, element),
                               "row " + std::to_string(rows[i]) + " is not one of the " + std::to_string(types)
                                   + " types (sample " + Quoted(table.Samples[sample].Name) + ")");
                rowsOfSample.push_back(rows[i]);
                CountFault fault{};
                std::string text;
                const std::uint64_t value = counts.Count(i, fault, text);
                if (fault != CountFault::None)
                    FailAtPath(File, Indexed(Data, element),
                               CountFaultText(text, fault) + " (sample " + Quoted(table.Samples[sample].Name) + ")");
                if (value != 0 && !AddCount(table.Samples[sample], static_cast<std::size_t>(rows[i]), value))
                    FailAtPath(File, Indexed(Data, element),
                               "the isolates of sample " + Quoted(table.Samples[sample].Name)
                                   + " add up to more than 18446744073709551615");
            }
        }
        if (sample < samples)
            CheckRowsOnce(rowsOfSample, table.Samples[sample]);
    }

    // The types' names are kept when the file gives one for each type; the
    // counts do not need them, so a file without them is still read.
    void ReadTypeNames(CommunityTable& table) const
    {
        if (H5Lexists(Handle.Get(), "/observation", H5P_DEFAULT) <= 0
            || H5Lexists(Handle.Get(), ObservationIds, H5P_DEFAULT) <= 0)
            return;
        std::vector<std::string> names = ReadStrings(ObservationIds);
        if (names.size() == table.TypeCount)
            table.TypeNames = std::move(names);
    }

    // A row may hold one count per sample.
    void CheckRowsOnce(std::vector<std::int64_t>& rows, const Sample& sample) const
    {
        std::sort(rows.begin(), rows.end());
        if (const auto repeated = std::adjacent_find(rows.begin(), rows.end()); repeated != rows.end())
            FailAtPath(File, Indices, "row " + std::to_string(*repeated) + " is given twice for sample "
                                          + Quoted(sample.Name));
        rows.clear();
    }
};

} // namespace

CommunityTable ReadBiomHdf5(const std::string& path, const std::string& file)
{
    return Hdf5Reader(path, file).Read();
}

} // namespace moskelt::tables
