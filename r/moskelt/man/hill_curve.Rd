\name{hill_curve}
\alias{hill_curve}
\alias{hill_at_coverage}
\alias{hill_at_size}
\title{Hill Numbers by Size and by Coverage}
\description{
Hill numbers of order 0 (richness), 1 (Shannon diversity) and 2 (Simpson
diversity), rarefied and extrapolated as Chao et al. (2014) do:
against size (\command{moskelt-curve --orders}), at sample coverages
(\code{--at-coverage}) and at sizes (\code{--at-size}).
}
\usage{
hill_curve(x, orders = 0:2, extrapolate = NULL, points = NULL,
           variance = "unconditional", bootstrap = 200, seed = 0, conf = 0.95,
           incidence = FALSE, groups = NULL, samples_in = NULL, label = NULL)
hill_at_coverage(x, levels = "auto", orders = 0:2, bootstrap = 200, seed = 0,
                 conf = 0.95, incidence = FALSE, groups = NULL,
                 samples_in = NULL, label = NULL)
hill_at_size(x, sizes = "auto", orders = 0:2, variance = "unconditional",
             bootstrap = 200, seed = 0, conf = 0.95, incidence = FALSE,
             groups = NULL, samples_in = NULL, label = NULL)
}
\arguments{
  \item{x}{the data (see \link{moskelt-package}).}
  \item{orders}{the orders, each of 0, 1 and 2 once, in the order of the rows.}
  \item{extrapolate, points, variance, bootstrap, seed, conf, incidence, groups, samples_in, label}{as for
    \code{\link{rarefaction}}; \code{bootstrap} also gives orders 1 and 2 their bands.}
  \item{levels}{sample coverages above 0 and below 1, or \code{"auto"}: the
    coverage that standardises the samples (the lowest of their coverages at
    twice their size).}
  \item{sizes}{sizes (isolates, or units), or \code{"auto"}: the smallest of
    the samples' doubled sizes.}
}
\value{
A data.frame: for \code{hill_curve} and \code{hill_at_size} the columns
\code{order}, \code{m} (\code{t}), \code{method}, \code{diversity}, \code{se},
\code{lower}, \code{upper}, \code{coverage}; for \code{hill_at_coverage}
\code{order}, \code{coverage}, \code{m} (\code{t}), \code{method},
\code{diversity}, \code{se}, \code{lower}, \code{upper}. A sample that cannot
reach a level another reaches has \code{NA} in that row, with a note.
}
\references{
Chao, A. and Jost, L. (2012) Coverage-based rarefaction and extrapolation.
\emph{Ecology} 93, 2533--2547.

Chao, A. et al. (2014) Rarefaction and extrapolation with Hill numbers.
\emph{Ecological Monographs} 84, 45--67.
}
\examples{
pond <- c(1, 1, 2, 3, 1, 9, 30, 2, 1, 14)
hill_curve(pond, orders = 0:2, extrapolate = "2n", points = c(16, 64, 128), seed = 0)
hill_at_coverage(pond, levels = c(0.9, 0.95), orders = 1:2, seed = 7)
hill_at_size(pond, sizes = c(32, 100), seed = 7)
if (requireNamespace("vegan", quietly = TRUE)) {
  data(BCI, package = "vegan")
  # Five plots compared at the coverage that standardises them.
  hill_at_coverage(BCI[1:5, ], samples_in = "rows", orders = 0:2, bootstrap = 50)
}
}
