# Writes vegan's observed Hill numbers (renyi, hill = TRUE) of each list in
# ../vegan/lists at the orders 0, 0.25, ..., 3 and 4, 8 into
# renyi_profile.csv, which the analysis tests read.
#
#   Rscript renyi_profile.R           writes renyi_profile.csv beside this script
#   Rscript renyi_profile.R --check   exits 1 when it differs from the committed file by more than rounding
args <- commandArgs(trailingOnly = TRUE)
script <- sub("^--file=", "", grep("^--file=", commandArgs(FALSE), value = TRUE))
here <- dirname(normalizePath(script))
suppressMessages(library(vegan))

orders <- c(seq(0, 3, by = 0.25), 4, 8)
rows <- list()
for (name in sort(list.files(file.path(here, "..", "vegan", "lists"), pattern = "\\.txt$"))) {
    counts <- read.csv(file.path(here, "..", "vegan", "lists", name), header = FALSE)[[2]]
    counts <- counts[counts > 0]
    if (length(counts) == 0) next
    hill <- as.numeric(renyi(counts, scales = orders, hill = TRUE))
    rows[[name]] <- data.frame(list = name, q = orders, hill = sprintf("%.17g", hill))
}
fresh <- do.call(rbind, rows)
target <- file.path(here, "renyi_profile.csv")
if ("--check" %in% args) {
    same <- all.equal(read.csv(target), read.csv(text = paste(capture.output(write.csv(fresh, row.names = FALSE,
                                                                                     quote = FALSE)), collapse = "\n")),
                      tolerance = 1e-12)
    if (!isTRUE(same)) {
        cat("renyi_profile.csv differs from what vegan gives:", as.character(same), sep = "\n")
        quit(status = 1)
    }
    cat("vegan", as.character(packageVersion("vegan")), "gives the committed renyi_profile.csv\n")
} else {
    write.csv(fresh, target, row.names = FALSE, quote = FALSE)
}
