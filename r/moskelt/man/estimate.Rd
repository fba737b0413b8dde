\name{estimate}
\alias{estimate}
\title{Richness Estimators}
\description{
How many types the assemblage holds in all (\command{moskelt-curve --estimate}):
observed, Chao1 and its bias-corrected form, iChao1, ACE and the two
jackknives with their standard errors and log-normal intervals, and for
abundance data the Hill numbers of order 1 and 2, observed and estimated;
for incidence data Chao2, ICE and their kin.
}
\usage{
estimate(x, bootstrap = 200, seed = 0, conf = 0.95, incidence = FALSE,
         groups = NULL, samples_in = NULL, label = NULL)
}
\arguments{
  \item{x}{the data (see \link{moskelt-package}).}
  \item{bootstrap, seed}{bootstrap samples of the bands of the estimated Hill
    numbers, and their seed (abundance data only).}
  \item{conf, incidence, groups, samples_in, label}{as for \code{\link{rarefaction}}.}
}
\value{
A data.frame with the columns \code{estimator}, \code{value}, \code{se},
\code{lower}, \code{upper}, after a column \code{sample} (\code{group}) for a
table (with \code{groups}).
}
\references{
Chao, A. (1984) Nonparametric estimation of the number of classes in a
population. \emph{Scandinavian Journal of Statistics} 11, 265--270.

Chiu, C.-H. et al. (2014) An improved nonparametric lower bound of species
richness via a modified Good-Turing frequency formula. \emph{Biometrics} 70, 671--682.
}
\examples{
pond <- c(1, 1, 2, 3, 1, 9, 30, 2, 1, 14)
estimate(pond)
if (requireNamespace("vegan", quietly = TRUE)) {
  data(BCI, package = "vegan")
  # The 50 plots as sampling units.
  estimate(BCI, samples_in = "rows", incidence = TRUE)
}
}
