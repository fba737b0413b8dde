// The compiled part of `import moskelt`: the data and options the Python
// layer prepared, run through the analysis interface with the GIL released,
// and the rows handed back as columns for a pandas DataFrame.
#include "bindings/analysis_input.h"
#include "bindings/file_input.h"
#include "bindings/refusal.h"
#include "bindings/request_options.h"
#include "bindings/sparse_table.h"
#include "bindings/stoppable_call.h"

#include "analysis/stop_request.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace moskelt::python {

namespace {

using OptionList = std::vector<std::pair<std::string, std::string>>;

template <class T>
std::vector<T> VectorOf(const py::handle& array)
{
    const auto values = py::array_t<T, py::array::c_style | py::array::forcecast>::ensure(array);
    if (!values)
        throw py::type_error("expected an array of numbers");
    return std::vector<T>(values.data(), values.data() + values.size());
}

template <class T>
py::array_t<T> ArrayOf(const std::vector<T>& values)
{
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

tables::TableReadOptions ReadOptionsOf(const std::string& samplesIn, const std::optional<std::string>& label)
{
    tables::TableReadOptions options;
    options.Orientation = samplesIn == "rows" ? tables::SamplesIn::Rows : tables::SamplesIn::Columns;
    if (label)
        options.Label = *label;
    return options;
}

// Runs work with the GIL released; Ctrl-C (Python's SIGINT handler, asked on
// this thread) stops it and raises KeyboardInterrupt.
void RunReleased(const std::function<void()>& work)
{
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        try {
            bindings::RunStoppable(work, [] {
                py::gil_scoped_acquire acquire;
                return PyErr_CheckSignals() != 0;
            });
        } catch (const bindings::Interrupted&) {
            interrupted = true;
        }
    }
    if (interrupted) {
        // The signal handler has set KeyboardInterrupt, unless another call's interrupt stopped this one.
        if (!PyErr_Occurred())
            PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
}

// The layer's Data as the analysis interface takes it; a path is read here.
bindings::AnalysisInput InputOf(const py::handle& data, bool incidence, const std::optional<std::string>& label)
{
    const auto kind = data.attr("kind").cast<std::string>();
    bindings::AnalysisInput input;
    if (kind == "list") {
        input.Counts = VectorOf<std::uint64_t>(data.attr("counts"));
    } else if (kind == "table") {
        bindings::SparseTable sparse;
        sparse.SampleNames = data.attr("sample_names").cast<std::vector<std::string>>();
        sparse.TypeNames = data.attr("type_names").cast<std::vector<std::string>>();
        sparse.Pointers = VectorOf<std::int64_t>(data.attr("indptr"));
        sparse.Types = VectorOf<std::uint32_t>(data.attr("indices"));
        sparse.Counts = VectorOf<std::uint64_t>(data.attr("counts"));
        input.Type = bindings::AnalysisInput::Kind::Table;
        input.Table = bindings::TableOf(sparse);
    } else {
        const auto path = data.attr("path").cast<std::string>();
        const tables::TableReadOptions options = ReadOptionsOf(data.attr("samples_in").cast<std::string>(), label);
        const bool asTable = data.attr("as_table").cast<bool>();
        RunReleased([&] { input = bindings::ReadFileInput(path, options, incidence, asTable); });
    }
    return input;
}

py::list ColumnsToPython(const bindings::ResultColumns& columns)
{
    py::list out;
    for (const bindings::Column& column : columns.Columns) {
        py::object values;
        switch (column.Type) {
        case bindings::Column::Kind::Whole:
            values = ArrayOf(std::vector<std::int64_t>(column.Numbers.begin(), column.Numbers.end()));
            break;
        case bindings::Column::Kind::Number: values = ArrayOf(column.Numbers); break;
        case bindings::Column::Kind::Text: values = py::cast(column.Texts); break;
        }
        out.append(py::make_tuple(column.Name, values));
    }
    return out;
}

py::dict SparseToPython(const bindings::SparseTable& sparse)
{
    py::dict out;
    out["sample_names"] = sparse.SampleNames;
    out["type_names"] = sparse.TypeNames;
    out["indptr"] = ArrayOf(sparse.Pointers);
    out["indices"] = ArrayOf(sparse.Types);
    out["counts"] = ArrayOf(sparse.Counts);
    out["notes"] = sparse.Notes;
    return out;
}

py::tuple Analyse(const std::string& computation, const py::handle& data, const OptionList& options, bool incidence,
                  const std::optional<std::pair<std::string, std::string>>& groups,
                  const std::optional<std::string>& label)
{
    const api::Request request = bindings::RequestOf(bindings::ComputationNamed(computation), options, incidence);
    const bindings::AnalysisInput input = InputOf(data, incidence, label);
    std::optional<bindings::GroupsInput> groupsInput;
    if (groups)
        groupsInput = bindings::GroupsInput{groups->first, groups->second};
    bindings::AnalysisOutcome outcome;
    RunReleased([&] { outcome = bindings::Analyse(request, input, incidence, groupsInput); });
    return py::make_tuple(ColumnsToPython(outcome.Columns), py::cast(outcome.Notes));
}

py::dict ReadTable(const std::string& path, const std::string& samplesIn, const std::optional<std::string>& label)
{
    bindings::SparseTable sparse;
    RunReleased([&] {
        const tables::CommunityTable table = bindings::ReadTablePath(path, ReadOptionsOf(samplesIn, label));
        sparse = bindings::SparseOf(table);
        for (const std::string& note : table.Notes)
            sparse.Notes.push_back(path + ": " + note);
    });
    return SparseToPython(sparse);
}

py::dict Subsample(const py::handle& data, const OptionList& options, const std::optional<std::string>& label)
{
    const api::Request request = bindings::RequestOf(api::Computation::SubsampleEstimators, options, false);
    const bindings::AnalysisInput input = InputOf(data, false, label);
    bindings::SparseTable sparse;
    RunReleased([&] { sparse = bindings::Subsample(request, input); });
    return SparseToPython(sparse);
}

// What the analysis refuses is the caller's input: ValueError with moskelt-curve's message.
void TranslateRefusals(std::exception_ptr raised)
{
    try {
        if (raised)
            std::rethrow_exception(raised);
    } catch (const analysis::StopRequested&) {
        PyErr_SetNone(PyExc_KeyboardInterrupt);
    } catch (const std::runtime_error& error) {
        PyErr_SetString(PyExc_ValueError, bindings::RefusalMessage(error).c_str());
    } catch (const std::invalid_argument& error) {
        PyErr_SetString(PyExc_ValueError, bindings::RefusalMessage(error).c_str());
    }
}

} // namespace

} // namespace moskelt::python

PYBIND11_MODULE(_native, module)
{
    namespace python = moskelt::python;
    module.doc() = "The compiled part of moskelt: the analysis interface for the Python layer.";
    py::register_exception_translator(&python::TranslateRefusals);
    module.def("analyse", &python::Analyse, py::arg("computation"), py::arg("data"), py::arg("options"),
               py::arg("incidence"), py::arg("groups"), py::arg("label"));
    module.def("read_table", &python::ReadTable, py::arg("path"), py::arg("samples_in"), py::arg("label"));
    module.def("subsample", &python::Subsample, py::arg("data"), py::arg("options"), py::arg("label"));
}
