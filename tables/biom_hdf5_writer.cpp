// The BIOM 2.1 writer: root attributes, then for each axis its ids, empty
// metadata groups and its matrix in compressed sparse form (data as 64-bit
// floating point, indices and pointers as 32-bit integers while they fit, as
// biom-format writes them).
#include "tables/biom_hdf5_writer.h"

#include "tables/hdf5_handle.h"
#include "tables/table_writer.h"
#include "tables/type_rows.h"

#include <cstdint>
#include <vector>

namespace moskelt::tables {
namespace {

// Owns one HDF5 file being created; each helper turns a failed library call into a TableError that
// starts with path_, so FillBiom and WriteAxis never test return values.
class Hdf5Writer {
public:
    // H5F_ACC_TRUNC replaces any file already at path. The access list is the default for
    // WriteBiomHdf5, and a core-driver list for BiomHdf5Image, which keeps the file in memory.
    Hdf5Writer(const std::string& path, hid_t access = H5P_DEFAULT)
        : path_(path), file_(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access))
    {
        if (!file_.Valid())
            Fail("cannot be created");
    }

    hid_t Root() const noexcept { return file_.Get(); }

    // The group is returned by value. Its handle lives only as long as the returned object, so a
    // caller that discards it (as WriteAxis does for the metadata groups) just creates an empty
    // group.
    Hdf5Group Group(hid_t parent, const char* name) const
    {
        Hdf5Group group(H5Gcreate2(parent, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        if (!group.Valid())
            Fail(std::string("cannot hold the group ") + name);
        return group;
    }

    // Writes a one-dimensional dataset of variable-length UTF-8 strings. Such a dataset is written
    // from an array of char pointers, one per string, rather than from the std::string objects.
    void Strings(hid_t group, const char* name, const std::vector<std::string>& strings) const
    {
        const hsize_t length = strings.size();
        const Hdf5Space space(H5Screate_simple(1, &length, nullptr));
        const Hdf5Type type(H5Tcopy(H5T_C_S1));
        H5Tset_size(type.Get(), H5T_VARIABLE);
        H5Tset_cset(type.Get(), H5T_CSET_UTF8);
        // The pointers point into strings, so they stay valid only while strings is unchanged,
        // which holds until the write below has finished.
        std::vector<const char*> texts;
        texts.reserve(strings.size());
        for (const std::string& text : strings)
            texts.push_back(text.c_str());
        const Hdf5Dataset dataset(
            H5Dcreate2(group, name, type.Get(), space.Get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        Check(dataset.Valid() && H5Dwrite(dataset.Get(), type.Get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()) >= 0,
              name);
    }

    // memoryType describes how the vector holds the values and fileType how the file stores them.
    // HDF5 converts between the two on write; for example, int64 indices are stored as 32-bit
    // integers when WriteAxis picks the narrow type.
    template <typename T>
    void Numbers(hid_t group, const char* name, const std::vector<T>& values, hid_t memoryType, hid_t fileType) const
    {
        const hsize_t length = values.size();
        const Hdf5Space space(H5Screate_simple(1, &length, nullptr));
        const Hdf5Dataset dataset(
            H5Dcreate2(group, name, fileType, space.Get(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        // An empty vector still gets a dataset of length zero; only the write is skipped, since
        // there is nothing to copy.
        Check(dataset.Valid()
                  && (values.empty()
                      || H5Dwrite(dataset.Get(), memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0),
              name);
    }

    void TextAttribute(const char* name, const std::string& value) const
    {
        const Hdf5Space space(H5Screate(H5S_SCALAR));
        const Hdf5Type type(H5Tcopy(H5T_C_S1));
        H5Tset_size(type.Get(), H5T_VARIABLE);
        H5Tset_cset(type.Get(), H5T_CSET_UTF8);
        const Hdf5Attribute attribute(H5Acreate2(Root(), name, type.Get(), space.Get(), H5P_DEFAULT, H5P_DEFAULT));
        const char* text = value.c_str();
        Check(attribute.Valid() && H5Awrite(attribute.Get(), type.Get(), &text) >= 0, name);
    }

    // Stored as 64-bit little-endian integers whatever the host order; the native type tells HDF5
    // how to read values from memory.
    void IntegerAttribute(const char* name, const std::vector<std::int64_t>& values) const
    {
        const hsize_t length = values.size();
        const Hdf5Space space(H5Screate_simple(1, &length, nullptr));
        const Hdf5Attribute attribute(H5Acreate2(Root(), name, H5T_STD_I64LE, space.Get(), H5P_DEFAULT, H5P_DEFAULT));
        Check(attribute.Valid() && H5Awrite(attribute.Get(), H5T_NATIVE_INT64, values.data()) >= 0, name);
    }

    void Flush() const { Check(H5Fflush(file_.Get(), H5F_SCOPE_GLOBAL) >= 0, "the file"); }

    // The bytes of a file kept in memory (the core driver), as a file on disk would hold them.
    std::string Image() const
    {
        // The first call, with no buffer, only reports the image's size. The second copies the
        // image and must return that same size.
        const ssize_t size = H5Fget_file_image(file_.Get(), nullptr, 0);
        Check(size >= 0, "the file's image");
        std::string bytes(static_cast<std::size_t>(size), '\0');
        Check(H5Fget_file_image(file_.Get(), bytes.data(), bytes.size()) == size, "the file's image");
        return bytes;
    }

private:
    // Members are constructed in declaration order, so quiet_ exists before file_ calls H5Fcreate
    // in the constructor's initializer list.
    QuietHdf5Errors quiet_; // first, so that it is quiet before the file is made
    // A reference, not a copy: the caller's path string must outlive the writer.
    const std::string& path_;
    Hdf5File file_;

    [[noreturn]] void Fail(const std::string& what) const { throw TableError(path_ + ": " + what); }

    void Check(bool done, const std::string& what) const
    {
        if (!done)
            Fail("cannot be written (" + what + ")");
    }
};

// One axis: its ids and its matrix. Pointers and indices are 32-bit while
// the counts and the other axis fit them.
void WriteAxis(const Hdf5Writer& writer, const char* name, const std::vector<std::string>& ids,
               const std::vector<std::int64_t>& indptr, const std::vector<std::int64_t>& indices,
               const std::vector<double>& data)
{
    const Hdf5Group axis = writer.Group(writer.Root(), name);
    writer.Strings(axis.Get(), "ids", ids);
    writer.Group(axis.Get(), "metadata");
    writer.Group(axis.Get(), "group-metadata");
    const Hdf5Group matrix = writer.Group(axis.Get(), "matrix");
    // The index type is chosen from the entry count alone: up to INT32_MAX entries gives 32-bit
    // indptr and indices, more gives 64-bit.
    const bool narrow = data.size() <= INT32_MAX;
    const hid_t indexType = narrow ? H5T_STD_I32LE : H5T_STD_I64LE;
    writer.Numbers(matrix.Get(), "data", data, H5T_NATIVE_DOUBLE, H5T_IEEE_F64LE);
    writer.Numbers(matrix.Get(), "indices", indices, H5T_NATIVE_INT64, indexType);
    writer.Numbers(matrix.Get(), "indptr", indptr, H5T_NATIVE_INT64, indexType);
}

void FillBiom(const Hdf5Writer& writer, const CommunityTable& table, const std::string& id,
              const std::string& generatedBy)
{
    // Summing the samples' entry counts gives "nnz" and the capacity reserved for the per-sample
    // arrays.
    std::uint64_t entries = 0;
    for (const Sample& sample : table.Samples)
        entries += sample.Counts.size();
    writer.TextAttribute("id", id);
    writer.TextAttribute("type", "OTU table");
    writer.TextAttribute("format-url", "http://biom-format.org");
    writer.IntegerAttribute("format-version", {2, 1});
    writer.TextAttribute("generated-by", generatedBy);
    writer.TextAttribute("creation-date", CreationDate());
    writer.IntegerAttribute(
        "shape", {static_cast<std::int64_t>(table.TypeCount), static_cast<std::int64_t>(table.Samples.size())});
    writer.IntegerAttribute("nnz", {static_cast<std::int64_t>(entries)});

    std::vector<std::string> ids;
    {
        // ByType regroups the entries by type. Its Start offsets become indptr, and its sample
        // numbers become the indices of the observation axis.
        const TypeRows rows = ByType(table);
        ids.reserve(table.TypeCount);
        for (std::size_t t = 0; t < table.TypeCount; ++t)
            ids.push_back(TypeName(table, t));
        const std::vector<std::int64_t> indptr(rows.Start.begin(), rows.Start.end());
        const std::vector<std::int64_t> indices(rows.Samples.begin(), rows.Samples.end());
        const std::vector<double> data(rows.Counts.begin(), rows.Counts.end());
        WriteAxis(writer, "observation", ids, indptr, indices, data);
    }

    // Per sample, in type order, as the per-sample form holds them.
    ids.clear();
    // indptr starts at 0, and each sample appends the running entry total. For example, samples
    // holding 2 and 3 entries give {0, 2, 5}, and sample k's entries lie in [indptr[k],
    // indptr[k+1]).
    std::vector<std::int64_t> indptr{0};
    std::vector<std::int64_t> indices;
    std::vector<double> data;
    indices.reserve(entries);
    data.reserve(entries);
    for (const Sample& sample : table.Samples) {
        ids.push_back(sample.Name);
        for (const std::size_t i : InTypeOrder(sample)) {
            indices.push_back(static_cast<std::int64_t>(sample.Types[i]));
            data.push_back(static_cast<double>(sample.Counts[i]));
        }
        indptr.push_back(static_cast<std::int64_t>(data.size()));
    }
    WriteAxis(writer, "sample", ids, indptr, indices, data);
    // Flushing here means a failed final write shows up as a TableError, not unnoticed when the
    // file closes.
    writer.Flush();
}

} // namespace

void WriteBiomHdf5(const std::string& path, const CommunityTable& table, const std::string& id,
                   const std::string& generatedBy)
{
    // The temporary writer lasts until the end of this statement, so the file stays open for all
    // of FillBiom.
    FillBiom(Hdf5Writer(path), table, id, generatedBy);
}

std::string BiomHdf5Image(const std::string& file, const CommunityTable& table, const std::string& id,
                          const std::string& generatedBy)
{
    const Hdf5PropertyList access(H5Pcreate(H5P_FILE_ACCESS));
    // Grown 1 MiB at a time, and never written to a file of that name.
    if (!access.Valid() || H5Pset_fapl_core(access.Get(), std::size_t{1} << 20, false) < 0)
        throw TableError(file + ": the HDF5 library cannot make a file in memory");
    const Hdf5Writer writer(file, access.Get());
    FillBiom(writer, table, id, generatedBy);
    // The image is taken after FillBiom has flushed, so it holds everything written above.
    return writer.Image();
}

} // namespace moskelt::tables
