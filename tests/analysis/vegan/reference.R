# Writes what vegan computes for the lists in lists/: the exact rarefaction
# curve with its standard error (rarefy, se = TRUE) at a few sample sizes per
# list into rarefy.csv, and the bias-corrected Chao1 and ACE with their
# standard errors (estimateR) into estimateR.csv, and each list's Shannon and
# inverse Simpson diversity (diversity) with its Hill numbers of order 0, 1
# and 2 (renyi, hill = TRUE) into hill.csv. The analysis tests read the
# committed copies of the three files.
#
# estimateR's se.ACE does not come from the gradient of its own S.ACE (its
# derivative treats the coverage as 1 - f1 / (1 - N_rare)), so estimateR.csv
# also holds se.ACE.delta: the delta method with estimateR's covariance
# (diag(f) - f f' / S), taken over every frequency class, on a numerical
# gradient of the ACE formula, whose value is checked against S.ACE first.
#
#   Rscript reference.R OUTDIR               writes the three files to OUTDIR
#   Rscript reference.R OUTDIR COMMITTED     ... and exits 1 when they differ
#                                            from those in COMMITTED by more
#                                            than rounding
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 1 || length(args) > 2)
    stop("usage: Rscript reference.R OUTDIR [COMMITTED]")
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
here <- dirname(normalizePath(script))
suppressMessages(library(vegan))

digits17 <- function(x) ifelse(is.finite(x), sprintf("%.17g", x), "NaN")

# ACE of the frequencies f_1 .. f_10 of the rare types and the count of the abundant ones.
ace <- function(f, abundant) {
    i <- 1:10
    isolates <- sum(i * f)
    coverage <- 1 - f[1] / isolates
    gamma <- max(sum(f) / coverage * sum(i * (i - 1) * f) / (isolates * (isolates - 1)) - 1, 0)
    abundant + sum(f) / coverage + f[1] / coverage * gamma
}

aceDeltaSe <- function(counts, vegansAce) {
    f <- sapply(1:10, function(k) sum(counts == k))
    abundant <- sum(counts > 10)
    estimate <- ace(f, abundant)
    if (!is.finite(estimate))
        return(NaN)
    stopifnot(isTRUE(all.equal(estimate, vegansAce, tolerance = 1e-12)))
    h <- 1e-5
    slope <- sapply(1:10, function(k) {
        e <- replace(numeric(10), k, h)
        (ace(f + e, abundant) - ace(f - e, abundant)) / (2 * h)
    })
    # Abundant classes have slope 1.
    sqrt(max(sum(f * slope^2) + abundant - (sum(f * slope) + abundant)^2 / estimate, 0))
}

rarefied <- list()
estimated <- list()
hill <- list()
for (name in sort(list.files(file.path(here, "lists"), pattern = "\\.txt$"))) {
    counts <- read.csv(file.path(here, "lists", name), header = FALSE)[[2]]
    n <- sum(counts)
    sizes <- c(1, 2, 3, floor(n / 10), floor(n / 2), n - 1, n)
    if (n > 1e6)
        sizes <- c(sizes, 1000, 1e6, 1e8)
    sizes <- sort(unique(sizes[sizes >= 1 & sizes <= n]))
    # rarefy warns that a list without singletons looks like no count data.
    curve <- suppressWarnings(rarefy(counts, sizes, se = TRUE))
    rarefied[[name]] <- data.frame(list = name, m = sprintf("%.0f", sizes),
                                   types = digits17(curve[1, ]), se = digits17(curve[2, ]))
    e <- estimateR(counts)
    estimated[[name]] <- data.frame(list = name, S.obs = digits17(e[["S.obs"]]),
                                    S.chao1 = digits17(e[["S.chao1"]]), se.chao1 = digits17(e[["se.chao1"]]),
                                    S.ACE = digits17(e[["S.ACE"]]), se.ACE = digits17(e[["se.ACE"]]),
                                    se.ACE.delta = digits17(aceDeltaSe(counts[counts > 0], e[["S.ACE"]])))
    r <- renyi(counts, scales = c(0, 1, 2), hill = TRUE)
    hill[[name]] <- data.frame(list = name, shannon = digits17(diversity(counts, "shannon")),
                               invsimpson = digits17(diversity(counts, "invsimpson")),
                               hill0 = digits17(r[[1]]), hill1 = digits17(r[[2]]), hill2 = digits17(r[[3]]))
}
out <- args[1]
dir.create(out, showWarnings = FALSE, recursive = TRUE)
write.csv(do.call(rbind, rarefied), file.path(out, "rarefy.csv"), row.names = FALSE, quote = FALSE)
write.csv(do.call(rbind, estimated), file.path(out, "estimateR.csv"), row.names = FALSE, quote = FALSE)
write.csv(do.call(rbind, hill), file.path(out, "hill.csv"), row.names = FALSE, quote = FALSE)

if (length(args) == 2) {
    differ <- FALSE
    for (file in c("rarefy.csv", "estimateR.csv", "hill.csv")) {
        fresh <- read.csv(file.path(out, file))
        committed <- read.csv(file.path(args[2], file))
        same <- all.equal(committed, fresh, tolerance = 1e-12)
        if (!isTRUE(same)) {
            cat(file, "differs from the committed fixture:", same, sep = "\n")
            differ <- TRUE
        }
    }
    if (differ)
        quit(status = 1)
    cat("vegan", as.character(packageVersion("vegan")), "gives the committed fixture\n")
}
