\name{simulate.numeric}
\alias{simulate.numeric}
\alias{simulate.matrix}
\alias{simulate.data.frame}
\alias{simulate.list}
\alias{simulate.character}
\alias{simulate}
\title{Simulated Accumulation Curves}
\description{
The curve simulated (\command{moskelt-curve --model}): every isolate drawn in a
seeded random order, \code{repetitions} times, and per reported draw the mean,
its standard error, the 2.5\% and 97.5\% quantiles, the SD, the smallest and the
largest value. These are methods of \code{stats::simulate} for counts, tables
and paths.
}
\usage{
\method{simulate}{numeric}(object, nsim = 1, seed = 0, model = NULL,
  repetitions = nsim, points = NULL, incidence = FALSE, groups = NULL,
  samples_in = NULL, label = NULL, ...)
\method{simulate}{matrix}(object, nsim = 1, seed = 0, model = NULL,
  repetitions = nsim, points = NULL, incidence = FALSE, groups = NULL,
  samples_in = NULL, label = NULL, ...)
\method{simulate}{data.frame}(object, nsim = 1, seed = 0, model = NULL,
  repetitions = nsim, points = NULL, incidence = FALSE, groups = NULL,
  samples_in = NULL, label = NULL, ...)
\method{simulate}{list}(object, nsim = 1, seed = 0, model = NULL,
  repetitions = nsim, points = NULL, incidence = FALSE, groups = NULL,
  samples_in = NULL, label = NULL, ...)
\method{simulate}{character}(object, nsim = 1, seed = 0, model = NULL,
  repetitions = nsim, points = NULL, incidence = FALSE, groups = NULL,
  samples_in = NULL, label = NULL, ...)
}
\arguments{
  \item{object}{the data (see \link{moskelt-package}).}
  \item{nsim, repetitions}{how many times the isolates are drawn (1 to 1000000).}
  \item{seed}{the generator's seed (0 to 4294967295).}
  \item{model}{\code{"isolates"} (the default): every isolate equally likely;
    \code{"types"}: the window's draw; \code{"units"} (the default with
    incidence data): the sampling units in random order.}
  \item{points, incidence, groups, samples_in, label}{as for \code{\link{rarefaction}}.}
  \item{\dots}{not used.}
}
\value{
A data.frame with the columns of \code{\link{rarefaction}}; \code{coverage}
is \code{NA}.
}
\examples{
pond <- c(1, 1, 2, 3, 1, 9, 30, 2, 1, 14)
simulate(pond, repetitions = 1000, points = c(10, 32, 64), seed = 1)
}
