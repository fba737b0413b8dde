\name{moskelt-package}
\alias{moskelt-package}
\alias{moskelt}
\docType{package}
\title{Accumulation Curves, Exact Rarefaction, Richness Estimators and Hill Numbers}
\description{
The statistics of Moskelt's command-line companion \command{moskelt-curve} in R.
Each function runs one of its modes and returns a data.frame with its columns,
computed by the same C++ code, so the numbers are those of
\command{moskelt-curve} to the last digit.

\tabular{ll}{
\code{\link{rarefaction}} \tab the exact expected curve, extrapolated (\code{--exact}, \code{--extrapolate}) \cr
\code{\link{hill_curve}} \tab Hill numbers of order 0, 1, 2 against size (\code{--orders}) \cr
\code{\link{hill_at_coverage}} \tab Hill numbers at sample coverages (\code{--at-coverage}) \cr
\code{\link{hill_at_size}} \tab Hill numbers at sizes (\code{--at-size}) \cr
\code{\link{estimate}} \tab richness estimators (\code{--estimate}) \cr
\code{\link[=simulate.numeric]{simulate}} \tab simulated curves (\code{--model}) \cr
\code{\link{subsample}} \tab rarefying a table to even depth (\code{--subsample}) \cr
\code{\link{read_table}} \tab community tables from files \cr
}
}
\section{Data}{
Every function takes
\itemize{
  \item one sample: a numeric vector of counts, named by type or not (a \code{table} too);
  \item a community table: a matrix or data.frame with species as rows and
    assemblages as columns, as iNEXT takes it, or with \code{samples_in = "rows"}
    samples as rows, as vegan keeps its community matrices; or a list of
    vectors, one per assemblage, as iNEXT takes it;
  \item the path of any file \command{moskelt-curve} reads: a typed list
    (\code{type,isolates} lines), or a table (delimited text, mothur
    \file{.shared}, BIOM 1.0 and 2.1) when its name ends in \file{.csv},
    \file{.tsv}, \file{.shared} or \file{.biom}, or \code{samples_in} is given.
    BIOM 2.1 (HDF5) files are read by the helper program \command{moskelt-biom}:
    it is looked for in the environment variable \env{MOSKELT_BIOM}, then on the
    \env{PATH} (\file{scripts/install-bindings} installs it there).
}
With \code{incidence = TRUE} a table's samples are sampling units (a type is
present in a unit when its count is above 0), \code{groups} splits them into
assemblages, and one sample is an incidence-frequency list: the number of
units first, then the units each type was found in.
}
\section{Conditions}{
Data or options that \command{moskelt-curve} refuses raise an error of class
\code{moskelt_error} carrying its message. Notes (a sample left out, an
extrapolation past twice the sample) are warnings of class \code{moskelt_note}.
A user interrupt stops a long run within a fraction of a second.
}
\seealso{\code{vignette("inext-workflow", package = "moskelt")}}
\keyword{package}
