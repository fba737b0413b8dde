# Writes vegan's dune data as a community table (species as rows, sites as
# columns: dune.csv) and what vegan's poolaccum (1000 random orders of the
# sites, minsize 1) gives for it read as sampling units: after each number of
# units t, the mean and the SD over the orders of the types seen (S), chao2
# (chao), jack1 and jack2, into poolaccum_dune.csv. The moskelt-curve tests
# run --incidence --estimate --points on dune.csv against it.
#
#   Rscript poolaccum_dune.R           writes dune.csv and poolaccum_dune.csv beside this script
#   Rscript poolaccum_dune.R --check   exits 1 when they differ from the committed files by more than rounding
args <- commandArgs(trailingOnly = TRUE)
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
here <- dirname(normalizePath(script))
suppressMessages(library(vegan))
data(dune)

table <- data.frame(type = colnames(dune), t(as.matrix(dune)), check.names = FALSE)
set.seed(11)
p <- suppressWarnings(poolaccum(dune, permutations = 1000, minsize = 1))
digits17 <- function(x) ifelse(is.finite(x), sprintf("%.17g", x), "NaN")
rows <- list()
for (name in c("S", "chao", "jack1", "jack2")) {
    values <- p[[name]]
    rows[[name]] <- data.frame(t = seq_len(nrow(values)), estimator = name, mean = digits17(rowMeans(values)),
                               sd = digits17(apply(values, 1, sd)))
}
reference <- do.call(rbind, rows)

tableFile <- file.path(here, "dune.csv")
referenceFile <- file.path(here, "poolaccum_dune.csv")
if ("--check" %in% args) {
    writtenTable <- tempfile(fileext = ".csv")
    writtenReference <- tempfile(fileext = ".csv")
    write.csv(table, writtenTable, row.names = FALSE, quote = FALSE)
    write.csv(reference, writtenReference, row.names = FALSE, quote = FALSE)
    same <- identical(readLines(tableFile), readLines(writtenTable)) &&
        isTRUE(all.equal(read.csv(referenceFile), read.csv(writtenReference), tolerance = 1e-12))
    if (!same) {
        cat("dune.csv or poolaccum_dune.csv differs from what vegan gives\n")
        quit(status = 1)
    }
    cat("vegan", as.character(packageVersion("vegan")), "gives the committed dune.csv and poolaccum_dune.csv\n")
} else {
    write.csv(table, tableFile, row.names = FALSE, quote = FALSE)
    write.csv(reference, referenceFile, row.names = FALSE, quote = FALSE)
}
