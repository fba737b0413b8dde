// The BIOM 2.1 reader. The types are the matrix's rows ("observations"); the
// samples' counts come from /sample/matrix, which holds them column by column:
// data[indptr[s] .. indptr[s+1]) are sample s's counts and indices their rows.
#include "tables/biom_hdf5_reader.h"

#include "tables/cell_count.h"
#include "tables/hdf5_handle.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace moskelt::tables {
namespace {

constexpr const char* SampleIds = "/sample/ids";
constexpr const char* ObservationIds = "/observation/ids";
constexpr const char* Data = "/sample/matrix/data";
constexpr const char* Indices = "/sample/matrix/indices";
constexpr const char* Indptr = "/sample/matrix/indptr";

// Elements read at a time from the matrix, and ids read at a time.
constexpr hsize_t BlockElements = hsize_t{1} << 18;
constexpr hsize_t IdBlockElements = hsize_t{1} << 14;
// A sample id is a name; a fixed-length id wider than this is a damaged file.
constexpr std::size_t MaxIdBytes = std::size_t{1} << 16;
// Numbers are read as 64-bit values; a wider type in the file is refused
// rather than handed to the library's conversions.
constexpr std::size_t MaxNumberBytes = 8;

// A whole number of an index dataset, as the file's type says: negative
// values of a signed type stay negative, large ones of an unsigned type stay large.
struct IndexValue {
    std::uint64_t Value = 0;
    bool Negative = false;

    std::string Text() const
    {
        return Negative ? std::to_string(static_cast<std::int64_t>(Value)) : std::to_string(Value);
    }
};

// A block of variable-length texts the library allocates while reading them:
// given back when the block goes, also when the read or a text's use fails
// part way.
class VariableTexts {
public:
    VariableTexts(hid_t memoryType, hsize_t count)
        : memoryType_(memoryType), count_(count), texts_(static_cast<std::size_t>(count), nullptr)
    {
    }
    VariableTexts(const VariableTexts&) = delete;
    VariableTexts& operator=(const VariableTexts&) = delete;
    ~VariableTexts()
    {
        const Hdf5Space space(H5Screate_simple(1, &count_, nullptr));
        H5Dvlen_reclaim(memoryType_, space.Get(), H5P_DEFAULT, texts_.data());
    }

    char** Data() noexcept { return texts_.data(); }
    const std::vector<char*>& Texts() const noexcept { return texts_; }

private:
    hid_t memoryType_;
    hsize_t count_;
    std::vector<char*> texts_;
};

class Hdf5Reader {
public:
    Hdf5Reader(hid_t handle, const std::string& file, const ReadProgress& progress)
        : file_(file), progress_(progress), handle_(handle)
    {
        if (!handle_.Valid())
            FailAtPath(file_, "/", "the file cannot be opened as HDF5");
    }

    CommunityTable Read()
    {
        CommunityTable table;
        const Hdf5Dataset ids = Open(SampleIds);
        const std::vector<std::uint64_t> shape = ReadShape();
        const hsize_t samples = Length(ids, SampleIds);
        if (shape[1] != samples)
            FailAtPath(file_, "/",
                       "the shape attribute says " + std::to_string(shape[1]) + " samples, " + SampleIds + " lists "
                           + std::to_string(samples));
        if (samples == 0)
            FailAtPath(file_, SampleIds, "the table is empty: it has no samples");
        if (shape[0] == 0)
            FailAtPath(file_, "/", "the table is empty: the shape attribute gives no types");
        table.TypeCount = static_cast<std::size_t>(shape[0]);

        Matrix matrix{Open(Data), Open(Indices), Open(Indptr)};
        CheckDeclaredSizes(matrix, samples);
        ReadSampleIds(ids, samples, table);
        ReadMatrix(matrix, table);
        ReadTypeNames(table);
        FitToCounts(table, file_);
        return table;
    }

private:
    struct Matrix {
        Hdf5Dataset Data;
        Hdf5Dataset Indices;
        Hdf5Dataset Indptr;
        hsize_t Entries = 0;
    };

    const std::string& file_;
    const ReadProgress& progress_;
    Hdf5File handle_;

    void Advance() const
    {
        if (progress_)
            progress_();
    }

    // Opens a dataset, saying which part of its path is missing.
    Hdf5Dataset Open(const std::string& path) const
    {
        for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
            const std::string part = path.substr(0, slash);
            if (H5Lexists(handle_.Get(), part.c_str(), H5P_DEFAULT) <= 0)
                FailAtPath(file_, part, "missing: this is no BIOM 2.1 table");
            if (slash == std::string::npos)
                break;
        }
        Hdf5Dataset dataset(H5Dopen2(handle_.Get(), path.c_str(), H5P_DEFAULT));
        if (!dataset.Valid())
            FailAtPath(file_, path, "cannot be opened as a dataset");
        return dataset;
    }

    // The length of a one-dimensional dataset.
    hsize_t Length(const Hdf5Dataset& dataset, const std::string& path) const
    {
        const Hdf5Space space(H5Dget_space(dataset.Get()));
        hsize_t length = 0;
        if (H5Sget_simple_extent_ndims(space.Get()) != 1
            || H5Sget_simple_extent_dims(space.Get(), &length, nullptr) < 0)
            FailAtPath(file_, path, "is not a one-dimensional list");
        return length;
    }

    // Reads count elements from offset into buffer, converted to memoryType.
    void ReadBlock(const Hdf5Dataset& dataset, const std::string& path, hid_t memoryType, hsize_t offset, hsize_t count,
                   void* buffer) const
    {
        if (count == 0)
            return;
        const Hdf5Space fileSpace(H5Dget_space(dataset.Get()));
        const Hdf5Space memorySpace(H5Screate_simple(1, &count, nullptr));
        if (H5Sselect_hyperslab(fileSpace.Get(), H5S_SELECT_SET, &offset, nullptr, &count, nullptr) < 0
            || H5Dread(dataset.Get(), memoryType, memorySpace.Get(), fileSpace.Get(), H5P_DEFAULT, buffer) < 0)
            FailAtPath(file_, path, "cannot be read");
    }

    // Numbers of the class wanted, at most 8 bytes wide.
    void CheckNumbers(const Hdf5Dataset& dataset, const std::string& path, bool countsToo) const
    {
        const Hdf5Type type(H5Dget_type(dataset.Get()));
        const H5T_class_t typeClass = H5Tget_class(type.Get());
        if (typeClass != H5T_INTEGER && !(countsToo && typeClass == H5T_FLOAT))
            FailAtPath(file_, path, countsToo ? "holds no numbers" : "holds no whole numbers");
        if (const std::size_t size = H5Tget_size(type.Get()); size > MaxNumberBytes)
            FailAtPath(file_, path,
                       "holds numbers " + std::to_string(size) + " bytes wide; at most "
                           + std::to_string(MaxNumberBytes) + " are read");
    }

    // The sizes the matrix declares, against each other and the samples,
    // before any of it is read.
    void CheckDeclaredSizes(Matrix& matrix, hsize_t samples) const
    {
        CheckNumbers(matrix.Data, Data, true);
        CheckNumbers(matrix.Indices, Indices, false);
        CheckNumbers(matrix.Indptr, Indptr, false);
        matrix.Entries = Length(matrix.Data, Data);
        if (const hsize_t rows = Length(matrix.Indices, Indices); rows != matrix.Entries)
            FailAtPath(file_, Indices,
                       "has " + std::to_string(rows) + " elements, " + Data + " " + std::to_string(matrix.Entries));
        if (const hsize_t starts = Length(matrix.Indptr, Indptr); starts != samples + 1)
            FailAtPath(file_, Indptr,
                       "has " + std::to_string(starts) + " elements, not one more than the " + std::to_string(samples)
                           + " samples");
    }

    void ReadSampleIds(const Hdf5Dataset& dataset, hsize_t length, CommunityTable& table) const
    {
        NameRegister names;
        ReadIds(dataset, SampleIds, length, [&](std::string name) { AddSample(table, names, std::move(name)); });
    }

    // The ids at path block by block, each handed to take before the next
    // block is read, so that ids a file declares but never wrote cost no memory.
    template <typename Take>
    void ReadIds(const Hdf5Dataset& dataset, const char* path, hsize_t length, Take take) const
    {
        const Hdf5Type fileType(H5Dget_type(dataset.Get()));
        if (H5Tget_class(fileType.Get()) != H5T_STRING)
            FailAtPath(file_, path, "holds no text");
        // Read in the file's character set: the library does not convert between them.
        const Hdf5Type memoryType(H5Tcopy(H5T_C_S1));
        H5Tset_cset(memoryType.Get(), H5Tget_cset(fileType.Get()));
        const bool variable = H5Tis_variable_str(fileType.Get()) > 0;
        const std::size_t size = variable ? 0 : H5Tget_size(fileType.Get());
        if (size > MaxIdBytes)
            FailAtPath(file_, path,
                       "the ids are stored " + std::to_string(size) + " bytes wide; at most "
                           + std::to_string(MaxIdBytes) + " are read");
        if (variable) {
            H5Tset_size(memoryType.Get(), H5T_VARIABLE);
        } else {
            H5Tset_size(memoryType.Get(), size);
            // Keeping the file's padding keeps every byte: a null-terminated
            // copy would give up the last one to the terminator.
            H5Tset_strpad(memoryType.Get(), H5Tget_strpad(fileType.Get()));
        }
        std::vector<char> bytes;
        for (hsize_t offset = 0; offset < length; offset += IdBlockElements) {
            const hsize_t count = std::min(IdBlockElements, length - offset);
            if (variable) {
                VariableTexts texts(memoryType.Get(), count);
                ReadBlock(dataset, path, memoryType.Get(), offset, count, texts.Data());
                for (const char* text : texts.Texts())
                    take(text != nullptr ? std::string(text) : std::string());
            } else {
                bytes.assign(static_cast<std::size_t>(count) * size, '\0');
                ReadBlock(dataset, path, memoryType.Get(), offset, count, bytes.data());
                for (std::size_t i = 0; i < count; ++i) {
                    const char* text = bytes.data() + i * size;
                    std::string name(text, strnlen(text, size));
                    // Space-padded strings keep their padding in the file.
                    name.erase(name.find_last_not_of(' ') + 1);
                    take(std::move(name));
                }
            }
            Advance();
        }
    }

    void AddSample(CommunityTable& table, NameRegister& names, std::string name) const
    {
        const std::size_t index = table.Samples.size();
        if (name.empty())
            FailAtPath(file_, Indexed(SampleIds, index), "the sample has no name");
        if (const auto earlier = names.Add(name, index))
            FailAtPath(file_, Indexed(SampleIds, index),
                       "sample name " + Quoted(name) + " is given twice (first at [" + std::to_string(*earlier) + "])");
        table.Samples.emplace_back().Name = std::move(name);
    }

    // The root's shape attribute: types, samples.
    std::vector<std::uint64_t> ReadShape() const
    {
        if (H5Aexists(handle_.Get(), "shape") <= 0)
            FailAtPath(file_, "/", "the shape attribute is missing: this is no BIOM 2.1 table");
        const Hdf5Attribute attribute(H5Aopen(handle_.Get(), "shape", H5P_DEFAULT));
        const Hdf5Space space(H5Aget_space(attribute.Get()));
        const Hdf5Type type(H5Aget_type(attribute.Get()));
        std::vector<std::int64_t> shape(2, -1);
        if (H5Tget_class(type.Get()) != H5T_INTEGER || H5Tget_size(type.Get()) > MaxNumberBytes
            || H5Sget_simple_extent_npoints(space.Get()) != 2
            || H5Aread(attribute.Get(), H5T_NATIVE_INT64, shape.data()) < 0 || shape[0] < 0 || shape[1] < 0)
            FailAtPath(file_, "/", "the shape attribute is not two whole numbers, types and samples");
        return {static_cast<std::uint64_t>(shape[0]), static_cast<std::uint64_t>(shape[1])};
    }

    // The values of an index dataset from offset, read in the file's signedness.
    std::vector<IndexValue> ReadIndexes(const Hdf5Dataset& dataset, const std::string& path, hsize_t offset,
                                        hsize_t count) const
    {
        const Hdf5Type type(H5Dget_type(dataset.Get()));
        const bool isSigned = H5Tget_sign(type.Get()) != H5T_SGN_NONE;
        std::vector<std::uint64_t> raw(static_cast<std::size_t>(count));
        ReadBlock(dataset, path, isSigned ? H5T_NATIVE_INT64 : H5T_NATIVE_UINT64, offset, count, raw.data());
        std::vector<IndexValue> values(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i)
            values[i] = {raw[i], isSigned && static_cast<std::int64_t>(raw[i]) < 0};
        return values;
    }

    // The counts of a block, each checked to be a whole number from 0, as the
    // file stores them (whole numbers, or floating point as BIOM writes them).
    class CountBlock {
    public:
        CountBlock(const Hdf5Reader& reader, const Hdf5Dataset& dataset) : reader_(reader), dataset_(dataset)
        {
            const Hdf5Type type(H5Dget_type(dataset.Get()));
            if (H5Tget_class(type.Get()) == H5T_FLOAT)
                kind_ = Float;
            else
                kind_ = H5Tget_sign(type.Get()) == H5T_SGN_NONE ? Unsigned : Signed;
        }

        void Read(hsize_t offset, hsize_t count)
        {
            raw_.resize(static_cast<std::size_t>(count));
            const hid_t memoryType = kind_ == Float    ? H5T_NATIVE_DOUBLE
                                     : kind_ == Signed ? H5T_NATIVE_INT64
                                                       : H5T_NATIVE_UINT64;
            reader_.ReadBlock(dataset_, Data, memoryType, offset, count, raw_.data());
        }

        // Element i of the block as a count; fault tells what is wrong with it.
        std::uint64_t Count(std::size_t i, CountFault& fault, std::string& text) const
        {
            fault = CountFault::None;
            if (kind_ == Unsigned)
                return raw_[i];
            if (kind_ == Signed) {
                const auto value = static_cast<std::int64_t>(raw_[i]);
                if (value >= 0)
                    return static_cast<std::uint64_t>(value);
                fault = CountFault::Negative;
                text = std::to_string(value);
                return 0;
            }
            double value = 0;
            std::memcpy(&value, &raw_[i], sizeof value);
            if (value >= 0 && value < 18446744073709551616.0 && std::floor(value) == value)
                return static_cast<std::uint64_t>(value);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", value);
            text = buffer;
            fault = std::isnan(value)                                      ? CountFault::NotANumber
                    : value < 0                                            ? CountFault::Negative
                    : std::isinf(value) || value >= 18446744073709551616.0 ? CountFault::TooLarge
                                                                           : CountFault::NotWhole;
            return 0;
        }

    private:
        enum { Float, Signed, Unsigned } kind_ = Float;
        const Hdf5Reader& reader_;
        const Hdf5Dataset& dataset_;
        std::vector<std::uint64_t> raw_; // 8 bytes per element, whichever kind they are
    };

    // Where each sample's counts start; a sample holds at most one count per type.
    std::vector<std::uint64_t> ReadStarts(const Matrix& matrix, const CommunityTable& table) const
    {
        const std::size_t samples = table.Samples.size();
        const std::vector<IndexValue> indptr = ReadIndexes(matrix.Indptr, Indptr, 0, samples + 1);
        std::vector<std::uint64_t> starts(indptr.size());
        for (std::size_t s = 0; s <= samples; ++s) {
            const IndexValue start = indptr[s];
            const bool fits =
                !start.Negative
                && (s == 0 ? start.Value == 0 : start.Value >= starts[s - 1] && start.Value <= matrix.Entries)
                && (s < samples || start.Value == matrix.Entries);
            if (!fits)
                FailAtPath(file_, Indexed(Indptr, s),
                           start.Text() + " does not start sample " + std::to_string(s) + " within the "
                               + std::to_string(matrix.Entries) + " counts");
            starts[s] = start.Value;
            if (s > 0 && starts[s] - starts[s - 1] > table.TypeCount)
                FailAtPath(file_, Indexed(Indptr, s),
                           "sample " + Quoted(table.Samples[s - 1].Name) + " has "
                               + std::to_string(starts[s] - starts[s - 1]) + " counts, more than the "
                               + std::to_string(table.TypeCount) + " types");
        }
        return starts;
    }

    void ReadMatrix(const Matrix& matrix, CommunityTable& table) const
    {
        const std::vector<std::uint64_t> starts = ReadStarts(matrix, table);
        const std::uint64_t types = table.TypeCount;
        CountBlock counts(*this, matrix.Data);
        std::size_t sample = 0;
        SampleRows rowsOfSample;
        for (hsize_t offset = 0; offset < matrix.Entries; offset += BlockElements) {
            const hsize_t count = std::min(BlockElements, matrix.Entries - offset);
            counts.Read(offset, count);
            const std::vector<IndexValue> rows = ReadIndexes(matrix.Indices, Indices, offset, count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t element = offset + i;
                while (element >= starts[sample + 1]) {
                    rowsOfSample.Finish(*this, table.Samples[sample]);
                    ++sample;
                }
                if (rows[i].Negative || rows[i].Value >= types)
                    FailAtPath(file_, Indexed(Indices, element),
                               "row " + rows[i].Text() + " is not one of the " + std::to_string(types)
                                   + " types (sample " + Quoted(table.Samples[sample].Name) + ")");
                rowsOfSample.Add(*this, rows[i].Value, table.Samples[sample]);
                CountFault fault{};
                std::string text;
                const std::uint64_t value = counts.Count(i, fault, text);
                if (fault != CountFault::None)
                    FailAtPath(file_, Indexed(Data, element),
                               CountFaultText(text, fault) + " (sample " + Quoted(table.Samples[sample].Name) + ")");
                if (value != 0 && !AddCount(table.Samples[sample], static_cast<std::size_t>(rows[i].Value), value))
                    FailAtPath(file_, Indexed(Data, element),
                               "the isolates of sample " + Quoted(table.Samples[sample].Name)
                                   + " add up to more than 18446744073709551615");
            }
            Advance();
        }
        if (sample < table.Samples.size())
            rowsOfSample.Finish(*this, table.Samples[sample]);
    }

    // The rows of one sample, each to be given once. Rows in order, as BIOM's
    // own tools write them, show a repeat at once; others are sorted at the
    // sample's end.
    class SampleRows {
    public:
        void Add(const Hdf5Reader& reader, std::uint64_t row, const Sample& sample)
        {
            if (!rows_.empty() && row <= rows_.back()) {
                if (row == rows_.back())
                    reader.RowGivenTwice(row, sample);
                inOrder_ = false;
            }
            rows_.push_back(row);
        }

        void Finish(const Hdf5Reader& reader, const Sample& sample)
        {
            if (!inOrder_) {
                std::sort(rows_.begin(), rows_.end());
                if (const auto repeated = std::adjacent_find(rows_.begin(), rows_.end()); repeated != rows_.end())
                    reader.RowGivenTwice(*repeated, sample);
            }
            rows_.clear();
            inOrder_ = true;
        }

    private:
        std::vector<std::uint64_t> rows_;
        bool inOrder_ = true;
    };

    [[noreturn]] void RowGivenTwice(std::uint64_t row, const Sample& sample) const
    {
        FailAtPath(file_, Indices, "row " + std::to_string(row) + " is given twice for sample " + Quoted(sample.Name));
    }

    // The types' names are kept when the file gives one for each type; the
    // counts do not need them, so a file without them is still read.
    void ReadTypeNames(CommunityTable& table) const
    {
        if (H5Lexists(handle_.Get(), "/observation", H5P_DEFAULT) <= 0
            || H5Lexists(handle_.Get(), ObservationIds, H5P_DEFAULT) <= 0)
            return;
        const Hdf5Dataset dataset = Open(ObservationIds);
        if (Length(dataset, ObservationIds) != table.TypeCount)
            return;
        std::vector<std::string> names;
        names.reserve(table.TypeCount);
        ReadIds(dataset, ObservationIds, table.TypeCount, [&](std::string name) { names.push_back(std::move(name)); });
        table.TypeNames = std::move(names);
    }
};

} // namespace

CommunityTable ReadBiomHdf5(const std::string& path, const std::string& file, const ReadProgress& progress)
{
    const QuietHdf5Errors quiet;
    return Hdf5Reader(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), file, progress).Read();
}

CommunityTable ReadBiomHdf5Image(std::string_view image, const std::string& file)
{
    const QuietHdf5Errors quiet;
    // The core driver reads from memory; without a backing store nothing is written.
    const Hdf5PropertyList access(H5Pcreate(H5P_FILE_ACCESS));
    if (H5Pset_fapl_core(access.Get(), 1 << 16, 0) < 0
        || H5Pset_file_image(access.Get(), const_cast<char*>(image.data()), image.size()) < 0)
        FailAtPath(file, "/", "the file cannot be opened as HDF5");
    return Hdf5Reader(H5Fopen(file.c_str(), H5F_ACC_RDONLY, access.Get()), file, {}).Read();
}

} // namespace moskelt::tables
