// The compiled part of library(moskelt): the data and options the R functions
// prepared, run through the analysis interface on a thread of their own
// while R's interrupt is watched, and the rows handed back as columns.
// Refusals come back as list(error = message), for the R function to signal
// with the user's call; an interrupt ends the call as R's own interrupt does.
#include "bindings/analysis_input.h"
#include "bindings/file_input.h"
#include "bindings/refusal.h"
#include "bindings/request_options.h"
#include "bindings/sparse_table.h"
#include "bindings/stoppable_call.h"

#include "analysis/stop_request.h"

#include <Rcpp.h>
#include <R_ext/Utils.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace moskelt;

void CheckInterrupt(void*)
{
    R_CheckUserInterrupt();
}

// R_CheckUserInterrupt leaves by a long jump when the user interrupted;
// R_ToplevelExec catches it, so no C++ frame is jumped over.
bool UserInterrupted()
{
    return R_ToplevelExec(CheckInterrupt, nullptr) == FALSE;
}

// Runs work and gives its refusal as text (empty when it succeeded); an
// interrupt unwinds to Rcpp, which raises R's interrupt.
std::string Refusal(const std::function<void()>& work)
{
    try {
        bindings::RunStoppable(work, UserInterrupted);
    } catch (const bindings::Interrupted&) {
        throw Rcpp::internal::InterruptedException();
    } catch (const analysis::StopRequested&) {
        throw Rcpp::internal::InterruptedException();
    } catch (const std::runtime_error& error) {
        return bindings::RefusalMessage(error);
    } catch (const std::invalid_argument& error) {
        return bindings::RefusalMessage(error);
    }
    return {};
}

Rcpp::List Refused(const std::string& message)
{
    return Rcpp::List::create(Rcpp::Named("error") = message);
}

template <class T>
std::vector<T> VectorOf(SEXP values)
{
    const Rcpp::NumericVector numbers(values);
    return std::vector<T>(numbers.begin(), numbers.end());
}

std::vector<std::string> StringsOf(SEXP values)
{
    return Rcpp::as<std::vector<std::string>>(values);
}

tables::TableReadOptions ReadOptionsOf(const std::string& samplesIn, Rcpp::Nullable<Rcpp::String> label)
{
    tables::TableReadOptions options;
    options.Orientation = samplesIn == "rows" ? tables::SamplesIn::Rows : tables::SamplesIn::Columns;
    if (label.isNotNull())
        options.Label = Rcpp::as<std::string>(label.get());
    return options;
}

// The R function's data, taken out of R's objects on R's thread: a list or
// a table as the analysis interface takes it, or a file's path, which
// ReadIfPath reads on the work's thread.
struct GivenData {
    bindings::AnalysisInput Input;
    std::optional<std::string> Path;
    tables::TableReadOptions Read;
    bool AsTable = false;

    void ReadIfPath(bool incidence)
    {
        if (Path)
            Input = bindings::ReadFileInput(*Path, Read, incidence, AsTable);
    }
};

GivenData GivenOf(const Rcpp::List& data, Rcpp::Nullable<Rcpp::String> label)
{
    const auto kind = Rcpp::as<std::string>(data["kind"]);
    GivenData given;
    if (kind == "list") {
        given.Input.Counts = VectorOf<std::uint64_t>(data["counts"]);
    } else if (kind == "table") {
        bindings::SparseTable sparse;
        sparse.SampleNames = StringsOf(data["sample_names"]);
        sparse.TypeNames = StringsOf(data["type_names"]);
        sparse.Pointers = VectorOf<std::int64_t>(data["p"]);
        sparse.Types = VectorOf<std::uint32_t>(data["i"]);
        sparse.Counts = VectorOf<std::uint64_t>(data["x"]);
        given.Input.Type = bindings::AnalysisInput::Kind::Table;
        given.Input.Table = bindings::TableOf(sparse);
    } else {
        given.Path = Rcpp::as<std::string>(data["path"]);
        given.Read = ReadOptionsOf(Rcpp::as<std::string>(data["samples_in"]), label);
        given.AsTable = Rcpp::as<bool>(data["as_table"]);
    }
    return given;
}

bindings::OptionTexts OptionsOf(const Rcpp::CharacterVector& names, const Rcpp::CharacterVector& values)
{
    bindings::OptionTexts options;
    for (R_xlen_t i = 0; i < names.size(); ++i)
        options.emplace_back(Rcpp::as<std::string>(names[i]), Rcpp::as<std::string>(values[i]));
    return options;
}

Rcpp::List ColumnsToR(const bindings::ResultColumns& columns)
{
    Rcpp::List out(columns.Columns.size());
    Rcpp::CharacterVector names(columns.Columns.size());
    for (std::size_t i = 0; i < columns.Columns.size(); ++i) {
        const bindings::Column& column = columns.Columns[i];
        names[static_cast<R_xlen_t>(i)] = column.Name;
        if (column.Type == bindings::Column::Kind::Text) {
            Rcpp::CharacterVector texts(column.Texts.begin(), column.Texts.end());
            // An empty cell of a text column is missing, as read.csv reads it.
            if (column.Name != "sample" && column.Name != "group")
                for (R_xlen_t row = 0; row < texts.size(); ++row)
                    if (column.Texts[static_cast<std::size_t>(row)].empty())
                        texts[row] = NA_STRING;
            out[static_cast<R_xlen_t>(i)] = texts;
        } else {
            Rcpp::NumericVector numbers(column.Numbers.begin(), column.Numbers.end());
            for (R_xlen_t row = 0; row < numbers.size(); ++row)
                if (std::isnan(numbers[row]))
                    numbers[row] = NA_REAL;
            out[static_cast<R_xlen_t>(i)] = numbers;
        }
    }
    out.attr("names") = names;
    return out;
}

Rcpp::List SparseToR(const bindings::SparseTable& sparse)
{
    return Rcpp::List::create(Rcpp::Named("sample_names") = sparse.SampleNames,
                              Rcpp::Named("type_names") = sparse.TypeNames,
                              Rcpp::Named("p") = Rcpp::NumericVector(sparse.Pointers.begin(), sparse.Pointers.end()),
                              Rcpp::Named("i") = Rcpp::IntegerVector(sparse.Types.begin(), sparse.Types.end()),
                              Rcpp::Named("x") = Rcpp::NumericVector(sparse.Counts.begin(), sparse.Counts.end()),
                              Rcpp::Named("notes") = sparse.Notes);
}

} // namespace

// [[Rcpp::export(name = ".moskelt_analyse")]]
Rcpp::List MoskeltAnalyse(std::string computation, Rcpp::List data, Rcpp::CharacterVector optionNames,
                          Rcpp::CharacterVector optionValues, bool incidence,
                          Rcpp::Nullable<Rcpp::CharacterVector> groups, Rcpp::Nullable<Rcpp::String> label)
{
    std::optional<bindings::GroupsInput> groupsInput;
    if (groups.isNotNull()) {
        const std::vector<std::string> parts = StringsOf(groups.get());
        groupsInput = bindings::GroupsInput{parts.at(0), parts.at(1)};
    }
    api::Request request;
    GivenData given;
    try {
        request = bindings::RequestOf(bindings::ComputationNamed(computation), OptionsOf(optionNames, optionValues),
                                      incidence);
        given = GivenOf(data, label);
    } catch (const std::exception& error) {
        return Refused(bindings::RefusalMessage(error));
    }
    bindings::AnalysisOutcome outcome;
    const std::string refusal = Refusal([&] {
        given.ReadIfPath(incidence);
        outcome = bindings::Analyse(request, given.Input, incidence, groupsInput);
    });
    if (!refusal.empty())
        return Refused(refusal);
    return Rcpp::List::create(Rcpp::Named("columns") = ColumnsToR(outcome.Columns),
                              Rcpp::Named("notes") = outcome.Notes);
}

// [[Rcpp::export(name = ".moskelt_read_table")]]
Rcpp::List MoskeltReadTable(std::string path, std::string samplesIn, Rcpp::Nullable<Rcpp::String> label)
{
    const tables::TableReadOptions options = ReadOptionsOf(samplesIn, label);
    bindings::SparseTable sparse;
    const std::string refusal = Refusal([&] {
        const tables::CommunityTable table = bindings::ReadTablePath(path, options);
        sparse = bindings::SparseOf(table);
        for (const std::string& note : table.Notes)
            sparse.Notes.push_back(path + ": " + note);
    });
    if (!refusal.empty())
        return Refused(refusal);
    return SparseToR(sparse);
}

// [[Rcpp::export(name = ".moskelt_subsample")]]
Rcpp::List MoskeltSubsample(Rcpp::List data, std::string depth, std::string seed, Rcpp::Nullable<Rcpp::String> label)
{
    api::Request request;
    GivenData given;
    try {
        request = bindings::RequestOf(api::Computation::SubsampleEstimators, {{"depth", depth}, {"seed", seed}}, false);
        given = GivenOf(data, label);
    } catch (const std::exception& error) {
        return Refused(bindings::RefusalMessage(error));
    }
    bindings::SparseTable sparse;
    const std::string refusal = Refusal([&] {
        given.ReadIfPath(false);
        sparse = bindings::Subsample(request, given.Input);
    });
    if (!refusal.empty())
        return Refused(refusal);
    return SparseToR(sparse);
}
