# Writes what vegan computes for incidence data: vegan's BCI and dune tables
# and small tables with the edge cases (one unit, every type in every unit,
# no type in exactly two units, no type in exactly one). Into OUTDIR/incidence/:
#   units-NAME.txt      the table as units: a first line with the number of
#                       types, then one line per unit with the places (from 0)
#                       of the types found in it
#   specaccum.csv       specaccum(method = "exact"): richness, its sd
#                       (conditioned, vegan's default) and the unconditioned
#                       sd with gamma = "chao" and with vegan's default "jack1"
#   random.csv          specaccum(method = "random", 1000 permutations): mean and sd
#   specpool.csv        specpool(): Species, chao, chao.se, jack1, jack1.se, jack2
#   poolaccum.csv       poolaccum(1000 permutations, minsize 1): the means of
#                       S, chao, jack1 and jack2 after each number of units
# The analysis tests read the committed copies.
#
#   Rscript incidence_reference.R OUTDIR               writes them to OUTDIR/incidence
#   Rscript incidence_reference.R OUTDIR COMMITTED     ... and exits 1 when they differ
#                                                      from those in COMMITTED/incidence
#                                                      by more than rounding
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 1 || length(args) > 2)
    stop("usage: Rscript incidence_reference.R OUTDIR [COMMITTED]")
suppressMessages(library(vegan))

digits17 <- function(x) ifelse(is.finite(x), sprintf("%.17g", x), "NaN")

# Rows are units, columns types.
unitsOf <- function(freqs, units) {
    # A table with the given number of units in which type i is found in the
    # first freqs[i] units.
    m <- matrix(0, nrow = units, ncol = length(freqs))
    for (i in seq_along(freqs)) m[seq_len(freqs[i]), i] <- 1
    m
}
data(BCI)
data(dune)
tables <- list(
    BCI = as.matrix(BCI),
    dune = as.matrix(dune),
    "one-unit" = unitsOf(c(1, 1, 1, 1, 1), 1),
    "every-type-everywhere" = unitsOf(c(4, 4, 4), 4),
    "no-duplicates" = unitsOf(c(1, 1, 1, 3, 4, 5, 6), 6),
    "no-uniques" = unitsOf(c(2, 2, 2, 3, 5, 6, 6), 6)
)
# The edge tables shuffled within each type, so that their units differ in
# what they hold, but the same every run.
set.seed(20261214)
for (name in names(tables)[-(1:2)]) {
    x <- tables[[name]]
    if (nrow(x) > 1) tables[[name]] <- apply(x, 2, sample)
}

out <- file.path(args[1], "incidence")
dir.create(out, showWarnings = FALSE, recursive = TRUE)
exact <- list()
random <- list()
pool <- list()
accum <- list()
for (name in names(tables)) {
    x <- tables[[name]]
    x <- x[, colSums(x > 0) > 0, drop = FALSE]
    lines <- c(ncol(x), apply(x, 1, function(unit) paste(which(unit > 0) - 1, collapse = " ")))
    writeLines(lines, file.path(out, paste0("units-", name, ".txt")))
    t <- nrow(x)
    e <- suppressMessages(specaccum(x, method = "exact"))
    chao <- suppressMessages(specaccum(x, method = "exact", conditioned = FALSE, gamma = "chao"))
    jack <- suppressMessages(specaccum(x, method = "exact", conditioned = FALSE))
    exact[[name]] <- data.frame(set = name, t = seq_len(t), richness = digits17(e$richness),
                                sd = digits17(e$sd), sd.chao = digits17(chao$sd), sd.jack1 = digits17(jack$sd))
    p <- specpool(x)
    pool[[name]] <- data.frame(set = name, units = p$n, Species = p$Species, chao = digits17(p$chao),
                               chao.se = digits17(p$chao.se), jack1 = digits17(p$jack1),
                               jack1.se = digits17(p$jack1.se), jack2 = digits17(p$jack2))
    if (t >= 3) {
        set.seed(1)
        r <- specaccum(x, method = "random", permutations = 1000)
        random[[name]] <- data.frame(set = name, t = seq_len(t), richness = digits17(r$richness),
                                     sd = digits17(r$sd))
        set.seed(2)
        a <- suppressWarnings(poolaccum(x, permutations = 1000, minsize = 1))$means
        accum[[name]] <- data.frame(set = name, t = a[, "N"], S = digits17(a[, "S"]), chao = digits17(a[, "Chao"]),
                                    jack1 = digits17(a[, "Jackknife 1"]), jack2 = digits17(a[, "Jackknife 2"]))
    }
}
write.csv(do.call(rbind, exact), file.path(out, "specaccum.csv"), row.names = FALSE, quote = FALSE)
write.csv(do.call(rbind, random), file.path(out, "random.csv"), row.names = FALSE, quote = FALSE)
write.csv(do.call(rbind, pool), file.path(out, "specpool.csv"), row.names = FALSE, quote = FALSE)
write.csv(do.call(rbind, accum), file.path(out, "poolaccum.csv"), row.names = FALSE, quote = FALSE)

if (length(args) == 2) {
    differ <- FALSE
    for (file in list.files(out)) {
        committedFile <- file.path(args[2], "incidence", file)
        if (!file.exists(committedFile)) {
            cat(file, "is not in the committed fixture\n")
            differ <- TRUE
            next
        }
        if (grepl("\\.csv$", file)) {
            same <- all.equal(read.csv(committedFile), read.csv(file.path(out, file)), tolerance = 1e-12)
        } else {
            same <- identical(readLines(committedFile), readLines(file.path(out, file)))
        }
        if (!isTRUE(same)) {
            cat(file, "differs from the committed fixture:", as.character(same), sep = "\n")
            differ <- TRUE
        }
    }
    if (differ)
        quit(status = 1)
    cat("vegan", as.character(packageVersion("vegan")), "gives the committed incidence fixture\n")
}
