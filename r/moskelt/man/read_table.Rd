\name{read_table}
\alias{read_table}
\title{Reading a Community Table}
\description{
A community table from any file \command{moskelt-curve} reads as a table:
delimited text, mothur's \file{.shared}, \file{.rabund} and \file{.sabund},
BIOM 1.0 (JSON) and 2.1 (HDF5, through the helper \command{moskelt-biom}).
}
\usage{
read_table(path, label = NULL, samples_in = NULL)
}
\arguments{
  \item{path}{the file.}
  \item{label}{the label of a mothur file to read (default: its first).}
  \item{samples_in}{\code{"columns"} or \code{"rows"}: where a delimited
    table has its samples.}
}
\value{
A data.frame of types (rows) by samples (columns).
}
\examples{
read_table(system.file("extdata", "study.csv", package = "moskelt"))
}
