// Owning wrappers for HDF5's C identifiers, and a guard that keeps the library
// from printing its error stack while a table is read.
#pragma once

#include <hdf5.h>

namespace moskelt::tables {

// Closes the identifier when it goes out of scope; a negative one (a failed
// call) is held but never closed.
template <herr_t (*Close)(hid_t)>
class Hdf5Handle {
public:
    explicit Hdf5Handle(hid_t id = H5I_INVALID_HID) noexcept : id_(id) {}
    Hdf5Handle(Hdf5Handle&& other) noexcept : id_(other.id_) { other.id_ = H5I_INVALID_HID; }
    Hdf5Handle(const Hdf5Handle&) = delete;
    Hdf5Handle& operator=(const Hdf5Handle&) = delete;
    Hdf5Handle& operator=(Hdf5Handle&&) = delete;
    ~Hdf5Handle()
    {
        if (id_ >= 0)
            Close(id_);
    }

    hid_t Get() const noexcept { return id_; }
    bool Valid() const noexcept { return id_ >= 0; }

private:
    hid_t id_;
};

using Hdf5File = Hdf5Handle<H5Fclose>;
using Hdf5Group = Hdf5Handle<H5Gclose>;
using Hdf5Dataset = Hdf5Handle<H5Dclose>;
using Hdf5Space = Hdf5Handle<H5Sclose>;
using Hdf5Type = Hdf5Handle<H5Tclose>;
using Hdf5Attribute = Hdf5Handle<H5Aclose>;
using Hdf5PropertyList = Hdf5Handle<H5Pclose>;

// The library prints every failed call's error stack to standard error; a
// reader reports failures in its own words, so the printing is off while the
// guard lives and back as it was afterwards.
class QuietHdf5Errors {
public:
    QuietHdf5Errors() noexcept
    {
        H5Eget_auto2(H5E_DEFAULT, &savedFunction_, &savedData_);
        H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    }
    QuietHdf5Errors(const QuietHdf5Errors&) = delete;
    QuietHdf5Errors& operator=(const QuietHdf5Errors&) = delete;
    ~QuietHdf5Errors() { H5Eset_auto2(H5E_DEFAULT, savedFunction_, savedData_); }

private:
    H5E_auto2_t savedFunction_ = nullptr;
    void* savedData_ = nullptr;
};

} // namespace moskelt::tables
