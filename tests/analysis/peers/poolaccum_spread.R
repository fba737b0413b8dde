# Writes what vegan's poolaccum (1000 random orders of the units, minsize 1)
# gives for the units in ../vegan/incidence/units-*.txt (BCI and dune):
# after each number of units t, the mean and the SD over the orders of the
# types seen (S), chao2 (chao), jack1 and jack2, into poolaccum_spread.csv,
# which the analysis tests read. A units file holds the number of types,
# then one line per unit with the places of its types.
#
#   Rscript poolaccum_spread.R           writes poolaccum_spread.csv beside this script
#   Rscript poolaccum_spread.R --check   exits 1 when it differs from the committed file by more than rounding
args <- commandArgs(trailingOnly = TRUE)
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
here <- dirname(normalizePath(script))
suppressMessages(library(vegan))

unitsTable <- function(path) {
    lines <- readLines(path)
    types <- as.integer(lines[1])
    units <- lines[-1]
    m <- matrix(0, nrow = length(units), ncol = types)
    for (u in seq_along(units)) {
        places <- as.integer(strsplit(trimws(units[u]), "[[:space:]]+")[[1]])
        m[u, places + 1] <- 1
    }
    m
}

digits17 <- function(x) ifelse(is.finite(x), sprintf("%.17g", x), "NaN")
rows <- list()
for (set in c("BCI", "dune")) {
    x <- unitsTable(file.path(here, "..", "vegan", "incidence", paste0("units-", set, ".txt")))
    set.seed(7)
    p <- suppressWarnings(poolaccum(x, permutations = 1000, minsize = 1))
    for (name in c("S", "chao", "jack1", "jack2")) {
        values <- p[[name]]
        rows[[paste(set, name)]] <- data.frame(set = set, t = seq_len(nrow(values)), estimator = name,
                                               mean = digits17(rowMeans(values)),
                                               sd = digits17(apply(values, 1, sd)))
    }
}
fresh <- do.call(rbind, rows)
target <- file.path(here, "poolaccum_spread.csv")
if ("--check" %in% args) {
    written <- tempfile(fileext = ".csv")
    write.csv(fresh, written, row.names = FALSE, quote = FALSE)
    same <- all.equal(read.csv(target), read.csv(written), tolerance = 1e-12)
    if (!isTRUE(same)) {
        cat("poolaccum_spread.csv differs from what vegan gives:", as.character(same), sep = "\n")
        quit(status = 1)
    }
    cat("vegan", as.character(packageVersion("vegan")), "gives the committed poolaccum_spread.csv\n")
} else {
    write.csv(fresh, target, row.names = FALSE, quote = FALSE)
}
