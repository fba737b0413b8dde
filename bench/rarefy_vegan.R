# vegan's rrarefy on the benchmark's study: Rscript rarefy_vegan.R STUDY.tsv DEPTH [OUT.csv]
# With OUT.csv the rarefied table is also written with write.csv, as a user
# keeps it, for the benchmark's comparison of whole processes.
# The table (types in rows, as written) is read outside the timing and turned
# to samples in rows, as vegan wants it; prints the seconds rrarefy takes
# (wall, then CPU) and the isolates it kept in all.
suppressPackageStartupMessages(library(vegan))
args <- commandArgs(trailingOnly = TRUE)
depth <- as.integer(args[2])
header <- strsplit(readLines(args[1], n = 1), "\t")[[1]]
columns <- length(header)
x <- scan(args[1], what = c(list(""), rep(list(0), columns - 1)), sep = "\t", skip = 1, quiet = TRUE)
counts <- t(do.call(cbind, x[-1]))
rownames(counts) <- header[-1]
colnames(counts) <- x[[1]]
set.seed(1)
time <- system.time(rarefied <- rrarefy(counts, depth))
cat(time[["elapsed"]], time[["user.self"]] + time[["sys.self"]], sum(rarefied), "\n")
if (length(args) >= 3) write.csv(rarefied, args[3])
