# Reads each table named (samples in rows) with read.csv as vegan's users do,
# and prints per table: its type names, then each sample's name, isolates and
# types (vegan's specnumber).
suppressPackageStartupMessages(library(vegan))
for (path in commandArgs(trailingOnly = TRUE)) {
    sep <- if (grepl("\\.tsv$", path)) "\t" else ","
    x <- read.table(path, header = TRUE, sep = sep, row.names = 1, check.names = FALSE, quote = "\"",
                    comment.char = "", colClasses = c("character"))
    x[] <- lapply(x, as.numeric)
    cat(paste(colnames(x), collapse = " "), "; ",
        paste0(rownames(x), "=", rowSums(x), "/", specnumber(x), collapse = " "), "\n", sep = "")
}
