# The R package's cost on top of the computation: hill_curve() on a list of
# 2000 types and 38000 isolates (orders 0 to 2, extrapolated to twice the
# list, 50 bootstrap samples, as iNEXT(x, q = 0:2, nboot = 50) would be run)
# against moskelt-curve running the same mode on the same list, each timed
# several times; prints the medians and their difference.
# Usage: Rscript bench/bindings_overhead.R [MOSKELT_CURVE]   (default: build/ci/cli/moskelt-curve)
library(moskelt)

arguments <- commandArgs(trailingOnly = TRUE)
curve <- if (length(arguments) > 0) arguments[[1]] else "build/ci/cli/moskelt-curve"
runs <- 7

set.seed(38000)
# Every type found at least once.
counts <- 1 + as.vector(rmultinom(1, 38000 - 2000, rgamma(2000, shape = 0.5)))
list_file <- tempfile(fileext = ".txt")
writeLines(paste0(seq_along(counts), ",", counts), list_file)

seconds <- function(expression) {
  times <- replicate(runs, system.time(force(expression()))[["elapsed"]])
  median(times)
}

in_r <- seconds(function() hill_curve(counts, orders = 0:2, extrapolate = "2n", bootstrap = 50, seed = 0))
from_file <- seconds(function() hill_curve(list_file, orders = 0:2, extrapolate = "2n", bootstrap = 50, seed = 0))
command <- c("--orders", "0,1,2", "--extrapolate", "2n", "-b", "50", "-s", "0", list_file)
program <- seconds(function() system2(curve, command, stdout = FALSE))
rows <- nrow(hill_curve(counts, orders = 0:2, extrapolate = "2n", bootstrap = 50, seed = 0))

cat(sprintf("list: %d types, %d isolates, %d rows; median of %d runs\n", sum(counts > 0), sum(counts), rows, runs))
cat(sprintf("moskelt-curve (a whole process, writing its CSV): %.3f s\n", program))
cat(sprintf("hill_curve(counts) in R:                           %.3f s (%+.3f s)\n", in_r, in_r - program))
cat(sprintf("hill_curve(path) in R:                             %.3f s (%+.3f s)\n", from_file, from_file - program))
