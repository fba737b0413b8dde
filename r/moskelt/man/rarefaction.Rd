\name{rarefaction}
\alias{rarefaction}
\title{The Exact Expected Accumulation Curve, Interpolated and Extrapolated}
\description{
The expected number of types in \eqn{m} isolates drawn without replacement
(Hurlbert 1971) with its standard error and sample coverage, and past the
sample the extrapolation of Chao et al. (2014) in a bootstrap band:
\command{moskelt-curve --exact} and \command{--extrapolate}.
}
\usage{
rarefaction(x, points = NULL, extrapolate = NULL, variance = "unconditional",
            bootstrap = 200, seed = 0, conf = 0.95, incidence = FALSE,
            groups = NULL, samples_in = NULL, label = NULL)
}
\arguments{
  \item{x}{the data: a vector of counts, a matrix, data.frame or list of
    samples, or a file's path (see \link{moskelt-package}).}
  \item{points}{the draws reported: \code{NULL} (every draw up to 1000, else
    200 spaced on a log scale), \code{"all"}, \code{"step:K"}, \code{"log:N"},
    or a vector of draws.}
  \item{extrapolate}{isolates (units) past the sample, or \code{"2n"} to
    \code{"10n"}: each sample to that many times its own size.}
  \item{variance}{\code{"unconditional"} (Colwell et al. 2012) or
    \code{"conditional"} (Heck et al. 1975, as vegan's \code{rarefy}).}
  \item{bootstrap}{bootstrap samples of the extrapolation's band (0 to 100000).}
  \item{seed}{the seed of the bootstrap (0 to 4294967295); a table's sample
    draws from a seed made of it and the sample's name.}
  \item{conf}{the confidence level of the normal bands.}
  \item{incidence}{\code{TRUE}: a table's samples are sampling units, one
    sample an incidence-frequency list.}
  \item{groups}{with incidence data, each sample's group: a named character
    vector (names are samples), a data.frame of sample and group, or the path
    of a \code{sample,group} file.}
  \item{samples_in}{\code{"columns"} (the default) or \code{"rows"}: where a
    table has its samples.}
  \item{label}{the label of a mothur file to read (default: its first).}
}
\value{
A data.frame with the columns \code{m} (\code{t} for incidence data),
\code{method} (\code{"interpolated"}, \code{"observed"}, \code{"extrapolated"}),
\code{types}, \code{se}, \code{lower}, \code{upper}, \code{sd}, \code{min},
\code{max} and \code{coverage}; first a column \code{sample} (\code{group})
for a table (with \code{groups}).
}
\references{
Chao, A. et al. (2014) Rarefaction and extrapolation with Hill numbers.
\emph{Ecological Monographs} 84, 45--67.

Colwell, R. K. et al. (2012) Models and estimators linking individual-based
and sample-based rarefaction, extrapolation and comparison of assemblages.
\emph{Journal of Plant Ecology} 5, 3--21.
}
\seealso{\code{\link{hill_curve}} for orders 1 and 2.}
\examples{
pond <- c(1, 1, 2, 3, 1, 9, 30, 2, 1, 14)
rarefaction(pond, points = c(1, 16, 32, 64))
rarefaction(pond, extrapolate = "2n", points = c(32, 64, 128), seed = 7)
if (requireNamespace("vegan", quietly = TRUE)) {
  data(BCI, package = "vegan")
  head(rarefaction(BCI[1:3, ], samples_in = "rows", points = c(100, 200, 400)))
}
}
