// Writes BIOM 2.1 test files: root attributes, /observation and /sample, each
// with its ids and its matrix in compressed sparse form.
#include "tests/tables/biom_hdf5_writer.h"

#include "tables/hdf5_handle.h"

#include <algorithm>
#include <stdexcept>

namespace moskelt::tables::test {
namespace {

// HDF5 calls report failure with a negative status; any such status becomes a runtime_error whose
// message names the dataset or step being written.
void Check(herr_t status, const char* what)
{
    if (status < 0)
        throw std::runtime_error(std::string("writing the test file failed: ") + what);
}

// Writes a one-dimensional UTF-8 string dataset, one element per string, stored either as
// zero-padded fixed-length strings or as variable-length strings.
void WriteStrings(hid_t group, const char* name, const std::vector<std::string>& strings, bool fixedLength)
{
    const hsize_t length = strings.size();
    const Hdf5Space space(H5Screate_simple(1, &length, nullptr));
    const Hdf5Type type(H5Tcopy(H5T_C_S1));
    H5Tset_cset(type.Get(), H5T_CSET_UTF8);
    if (fixedLength) {
        // The width starts at 1 so that an empty list, or a list of empty strings, still gives a
        // string type with a nonzero size.
        std::size_t width = 1;
        for (const std::string& text : strings)
            width = std::max(width, text.size());
        H5Tset_size(type.Get(), width);
        H5Tset_strpad(type.Get(), H5T_STR_NULLPAD);
        // Each string gets its own slot of width bytes in one zeroed buffer; std::string::copy
        // writes no terminator, so shorter strings keep the trailing zeros that H5T_STR_NULLPAD
        // expects. For {"A", "BC"} the width is 2 and the buffer is 'A', 0, 'B', 'C'.
        std::vector<char> bytes(width * strings.size(), '\0');
        for (std::size_t i = 0; i < strings.size(); ++i)
            strings[i].copy(bytes.data() + i * width, width);
        const Hdf5Dataset dataset(
            H5Dcreate2(group, name, type.Get(), space.Get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        Check(H5Dwrite(dataset.Get(), type.Get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()), name);
        return;
    }
    H5Tset_size(type.Get(), H5T_VARIABLE);
    // A variable-length string dataset is written from an array of char pointers into the caller's
    // strings, which stay alive until H5Dwrite returns.
    std::vector<const char*> texts;
    for (const std::string& text : strings)
        texts.push_back(text.c_str());
    const Hdf5Dataset dataset(H5Dcreate2(group, name, type.Get(), space.Get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    Check(H5Dwrite(dataset.Get(), type.Get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()), name);
}

// Writes values, held in memory as memoryType, stored in the file as fileType.
template <typename T>
void WriteNumbers(hid_t group, const char* name, const std::vector<T>& values, hid_t memoryType, hid_t fileType)
{
    // HDF5 converts each value from memoryType to fileType while writing, so doubles can be stored
    // as 32-bit integers, 5.0 becoming 5.
    const hsize_t length = values.size();
    const Hdf5Space space(H5Screate_simple(1, &length, nullptr));
    const Hdf5Dataset dataset(H5Dcreate2(group, name, fileType, space.Get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    Check(H5Dwrite(dataset.Get(), memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()), name);
}

// H5Awrite gets the address of the char pointer, since a variable-length string is held in memory
// as a pointer.
void WriteTextAttribute(hid_t object, const char* name, const std::string& value)
{
    const Hdf5Space space(H5Screate(H5S_SCALAR));
    const Hdf5Type type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type.Get(), H5T_VARIABLE);
    const Hdf5Attribute attribute(H5Acreate2(object, name, type.Get(), space.Get(), H5P_DEFAULT, H5P_DEFAULT));
    const char* text = value.c_str();
    Check(H5Awrite(attribute.Get(), type.Get(), &text), name);
}

// One element per value, as 64-bit little-endian integers; used for "format-version" {2, 1},
// "shape" and "nnz".
void WriteIntegerAttribute(hid_t object, const char* name, const std::vector<std::int64_t>& values)
{
    const hsize_t length = values.size();
    const Hdf5Space space(H5Screate_simple(1, &length, nullptr));
    const Hdf5Attribute attribute(H5Acreate2(object, name, H5T_STD_I64LE, space.Get(), H5P_DEFAULT, H5P_DEFAULT));
    Check(H5Awrite(attribute.Get(), H5T_NATIVE_INT64, values.data()), name);
}

// One axis: its ids and its matrix (data, indices, indptr).
void WriteAxis(hid_t file, const char* name, const std::vector<std::string>& ids,
               const std::vector<std::int64_t>& indptr, const std::vector<std::int64_t>& indices,
               const std::vector<double>& data, const Biom2Arrays& arrays)
{
    // Lays out <name>/ids, an empty <name>/metadata group and <name>/matrix with data, indices and
    // indptr; indices and indptr are always stored as 32-bit signed integers.
    const Hdf5Group axis(H5Gcreate2(file, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    WriteStrings(axis.Get(), "ids", ids, arrays.FixedLengthIds);
    const Hdf5Group metadata(H5Gcreate2(axis.Get(), "metadata", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    const Hdf5Group matrix(H5Gcreate2(axis.Get(), "matrix", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (arrays.SignedIntegerData)
        WriteNumbers(matrix.Get(), "data", data, H5T_NATIVE_DOUBLE, H5T_STD_I32LE);
    else
        WriteNumbers(matrix.Get(), "data", data, H5T_NATIVE_DOUBLE, H5T_IEEE_F64LE);
    WriteNumbers(matrix.Get(), "indices", indices, H5T_NATIVE_INT64, H5T_STD_I32LE);
    WriteNumbers(matrix.Get(), "indptr", indptr, H5T_NATIVE_INT64, H5T_STD_I32LE);
}

} // namespace

// Walks samples in the outer loop and types in the inner one, so each sample's entries come in
// ascending row order and zeros are left out; counts is indexed [type][sample]. For three types,
// two samples and counts {{1,0},{0,2},{5,0}}: Indices {0, 2, 1}, Data {1, 5, 2}, Indptr {0, 2, 3}.
Biom2Arrays FromDense(const std::vector<std::string>& types, const std::vector<std::string>& samples,
                      const std::vector<std::vector<double>>& counts)
{
    Biom2Arrays arrays;
    arrays.SampleIds = samples;
    arrays.ObservationIds = types;
    arrays.Shape = {static_cast<std::int64_t>(types.size()), static_cast<std::int64_t>(samples.size())};
    arrays.Indptr.push_back(0);
    for (std::size_t s = 0; s < samples.size(); ++s) {
        for (std::size_t t = 0; t < types.size(); ++t) {
            if (counts[t][s] != 0) {
                arrays.Indices.push_back(static_cast<std::int64_t>(t));
                arrays.Data.push_back(counts[t][s]);
            }
        }
        arrays.Indptr.push_back(static_cast<std::int64_t>(arrays.Data.size()));
    }
    return arrays;
}

namespace {

void WriteBiom2To(const Hdf5File& file, const Biom2Arrays& arrays);

} // namespace

void WriteBiom2(const std::string& path, const Biom2Arrays& arrays)
{
    const QuietHdf5Errors quiet;
    const Hdf5File file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    if (!file.Valid())
        throw std::runtime_error("cannot create " + path);
    WriteBiom2To(file, arrays);
}

std::string Biom2Image(const Biom2Arrays& arrays)
{
    const QuietHdf5Errors quiet;
    // The core driver without a backing store keeps the file in memory only.
    const Hdf5PropertyList access(H5Pcreate(H5P_FILE_ACCESS));
    // 1 << 16 is the increment, in bytes (64 KiB), by which the in-memory file grows.
    Check(H5Pset_fapl_core(access.Get(), 1 << 16, 0), "the file access list");
    const Hdf5File file(H5Fcreate("image.biom", H5F_ACC_TRUNC, H5P_DEFAULT, access.Get()));
    if (!file.Valid())
        throw std::runtime_error("cannot create a file in memory");
    WriteBiom2To(file, arrays);
    Check(H5Fflush(file.Get(), H5F_SCOPE_GLOBAL), "flush");
    // The first call, with no buffer, returns the image size; the second copies that many bytes
    // into the string, and any other count is treated as a failure.
    const ssize_t size = H5Fget_file_image(file.Get(), nullptr, 0);
    if (size < 0)
        throw std::runtime_error("writing the test file failed: its image");
    std::string image(static_cast<std::size_t>(size), '\0');
    if (H5Fget_file_image(file.Get(), image.data(), image.size()) != size)
        throw std::runtime_error("writing the test file failed: its image");
    return image;
}

namespace {

// Writes the root attributes, then the observation axis derived from the sample arrays, then the
// sample axis as given. "shape" is left out when Shape is empty, and "nnz" counts Data even when
// Indices or Indptr disagree with it.
void WriteBiom2To(const Hdf5File& file, const Biom2Arrays& arrays)
{
    WriteTextAttribute(file.Get(), "id", "test table");
    WriteTextAttribute(file.Get(), "type", "OTU table");
    WriteTextAttribute(file.Get(), "format-url", "http://biom-format.org");
    WriteIntegerAttribute(file.Get(), "format-version", {2, 1});
    WriteTextAttribute(file.Get(), "generated-by", "moskelt tests");
    WriteTextAttribute(file.Get(), "creation-date", "2024-01-01T00:00:00");
    if (!arrays.Shape.empty())
        WriteIntegerAttribute(file.Get(), "shape", arrays.Shape);
    WriteIntegerAttribute(file.Get(), "nnz", {static_cast<std::int64_t>(arrays.Data.size())});

    // The observation axis holds the same counts row by row: the entries the
    // sample axis reaches (arrays that need not agree may reach one twice, or
    // none), counted first and then placed.
    struct Entry {
        std::size_t row;
        std::int64_t sample;
        double count;
    };
    std::vector<Entry> entries;
    // Only positions present in both Indices and Data are read, so arrays of unequal length never
    // read past either.
    const std::size_t stored = std::min(arrays.Indices.size(), arrays.Data.size());
    for (std::size_t s = 0; s + 1 < arrays.Indptr.size(); ++s) {
        // A negative offset turns into a huge size_t in the k < stored test and ends that sample's
        // loop at once.
        for (auto k = arrays.Indptr[s]; k < arrays.Indptr[s + 1] && static_cast<std::size_t>(k) < stored; ++k) {
            const std::int64_t row = arrays.Indices[static_cast<std::size_t>(k)];
            // Rows outside the observation ids are dropped from the observation axis only; the
            // sample axis below still carries them.
            if (row >= 0 && static_cast<std::size_t>(row) < arrays.ObservationIds.size())
                entries.push_back({static_cast<std::size_t>(row), static_cast<std::int64_t>(s),
                                   arrays.Data[static_cast<std::size_t>(k)]});
        }
    }
    // A counting sort: rowIndptr[r + 1] first counts row r's entries, then the running sum turns
    // counts into start offsets. Rows 0, 2, 1 give {0, 1, 1, 1}, then {0, 1, 2, 3}.
    std::vector<std::int64_t> rowIndptr(arrays.ObservationIds.size() + 1, 0);
    for (const Entry& entry : entries)
        ++rowIndptr[entry.row + 1];
    for (std::size_t i = 1; i < rowIndptr.size(); ++i)
        rowIndptr[i] += rowIndptr[i - 1];
    std::vector<std::int64_t> rowIndices(entries.size());
    std::vector<double> rowData(entries.size());
    // filled holds each row's next free slot, starting at its offset; entries arrive in sample
    // order, so within a row samples keep the order the sample axis reached them.
    std::vector<std::int64_t> filled(rowIndptr.begin(), rowIndptr.end() - 1);
    for (const Entry& entry : entries) {
        const auto at = static_cast<std::size_t>(filled[entry.row]++);
        rowIndices[at] = entry.sample;
        rowData[at] = entry.count;
    }
    WriteAxis(file.Get(), "observation", arrays.ObservationIds, rowIndptr, rowIndices, rowData, arrays);
    WriteAxis(file.Get(), "sample", arrays.SampleIds, arrays.Indptr, arrays.Indices, arrays.Data, arrays);
}

} // namespace

} // namespace moskelt::tables::test
