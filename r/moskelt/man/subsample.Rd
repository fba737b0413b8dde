\name{subsample}
\alias{subsample}
\title{Rarefying a Table to Even Depth}
\description{
Every sample drawn down to \code{depth} isolates without replacement
(\command{moskelt-curve --subsample}), each from a seed made of \code{seed}
and its name, as vegan's \code{rrarefy} does it for one seed. Samples with
fewer isolates are left out with a note.
}
\usage{
subsample(x, depth, seed = 0, samples_in = NULL, label = NULL)
}
\arguments{
  \item{x}{a table: a matrix, data.frame, list of vectors or a table file's path.}
  \item{depth}{the isolates each sample keeps.}
  \item{seed}{the seed of the draws.}
  \item{samples_in, label}{as for \code{\link{rarefaction}}.}
}
\value{
The table of the kind given: a data.frame or matrix in the same orientation,
a list of vectors; for a path a data.frame of types (rows) by samples.
}
\examples{
study <- read.csv(system.file("extdata", "study.csv", package = "moskelt"), row.names = 1)
subsample(study, 10, seed = 3)
}
