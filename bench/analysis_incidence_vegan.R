# vegan on the incidence benchmark's study: specaccum(method = "exact") and
# specpool() on the generated table (types in rows, samples in columns) read
# as presence and absence. Prints "specaccum", "specpool" and "vegan" (both)
# lines with the processor and the wall seconds, then a few of the values.
# The default conditioned = TRUE needs the types' correlation matrix
# (20000 x 20000, 3.2 GB) and an outer product of that size per point, so the
# unconditioned standard error is timed (it runs specpool() inside once more).
#
#   Rscript analysis_incidence_vegan.R STUDY.tsv [TYPES]   (TYPES: only the first so many type rows)
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(vegan))
header <- strsplit(readLines(args[1], n = 1), "\t")[[1]]
columns <- scan(args[1], what = c(list(""), rep(list(0), length(header) - 1)), sep = "\t", skip = 1,
                quiet = TRUE)
x <- t(do.call(cbind, columns[-1])) > 0
if (length(args) > 1) x <- x[, seq_len(min(as.integer(args[2]), ncol(x))), drop = FALSE]
storage.mode(x) <- "numeric"
# specaccum's unconditioned sd calls specpool() itself; specpool's bootstrap
# variance forms crossprod(X == 0) of types x types, which takes most of the time.
cpu <- function(time) time[["user.self"]] + time[["sys.self"]]
curveTime <- system.time(curve <- specaccum(x, method = "exact", conditioned = FALSE, gamma = "chao"))
cat("specaccum", cpu(curveTime), curveTime[["elapsed"]], "\n")
poolTime <- system.time(pool <- specpool(x))
cat("specpool", cpu(poolTime), poolTime[["elapsed"]], "\n")
cat("vegan", cpu(curveTime) + cpu(poolTime), curveTime[["elapsed"]] + poolTime[["elapsed"]], "\n")
cat("richness at T", curve$richness[nrow(x)], "sd at 1", curve$sd[1], "chao", pool$chao, "chao.se", pool$chao.se,
    "jack1", pool$jack1, "jack2", pool$jack2, "\n")
