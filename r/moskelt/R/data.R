# The data a function is given, brought to the forms the compiled code takes:
# one sample (a numeric vector, named or not) is a list as moskelt-curve reads
# a typed list; a matrix or data.frame (species in rows, assemblages in
# columns as iNEXT takes them, or samples_in = "rows" as vegan keeps them) and
# a list of vectors (iNEXT's) are community tables; a character string is a
# file's path. Counts are checked here, named by sample and type.

moskelt_error <- function(message, call = NULL) {
  stop(structure(class = c("moskelt_error", "error", "condition"),
                 list(message = message, call = call)))
}

moskelt_notes <- function(notes) {
  for (note in notes) {
    warning(structure(class = c("moskelt_note", "warning", "condition"),
                      list(message = note, call = NULL)))
  }
}

quoted <- function(text) paste0("'", text, "'")

number_text <- function(value) {
  if (is.numeric(value) && is.finite(value) && value == round(value) && abs(value) < 2^53) {
    return(sprintf("%.0f", value))
  }
  format(value, digits = 17)
}

# counts as doubles (whole, from 0 to 2^53 - 1, the most R's numbers hold
# exactly), or an error naming the first value that is no count.
checked_counts <- function(values, sample, types, call) {
  where <- function(i) {
    parts <- c(if (!is.null(sample)) paste("sample", quoted(sample)),
               paste("type", quoted(if (is.null(types)) i else types[[i]])))
    paste0(paste(parts, collapse = ", "), ": ")
  }
  if (is.logical(values)) values <- as.numeric(values)
  if (!is.numeric(values)) {
    moskelt_error(paste0(where(1L), quoted(values[[1L]]), " is not a count"), call)
  }
  values <- as.numeric(values)
  faults <- list(
    list(is.na(values), " is not a count"),
    list(!is.na(values) & values < 0, " is negative; counts start at 0"),
    list(!is.na(values) & is.finite(values) & values != floor(values), " is not a whole number"),
    list(!is.na(values) & (values > 2^53 - 1), " is larger than the largest count R holds exactly, 9007199254740991")
  )
  for (fault in faults) {
    bad <- which(fault[[1L]])
    if (length(bad) > 0L) {
      i <- bad[[1L]]
      moskelt_error(paste0(where(i), quoted(number_text(values[[i]])), fault[[2L]]), call)
    }
  }
  values
}

unique_names <- function(names, what, call) {
  names <- as.character(names)
  twice <- names[duplicated(names)]
  if (length(twice) > 0L) {
    moskelt_error(paste("the", what, "name", quoted(twice[[1L]]), "is given twice"), call)
  }
  names
}

# A table in compressed sparse columns: per sample the places of its types
# with a count above 0 (from 0) and those counts.
sparse_table <- function(columns, sample_names, type_names, given, call) {
  sample_names <- unique_names(sample_names, "sample", call)
  p <- numeric(length(columns) + 1L)
  i <- vector("list", length(columns))
  x <- vector("list", length(columns))
  for (j in seq_along(columns)) {
    counts <- checked_counts(columns[[j]], sample_names[[j]], type_names, call)
    kept <- which(counts != 0)
    i[[j]] <- kept - 1L
    x[[j]] <- counts[kept]
    p[[j + 1L]] <- p[[j]] + length(kept)
  }
  list(kind = "table", sample_names = sample_names, type_names = as.character(type_names),
       p = p, i = as.integer(unlist(i)), x = as.numeric(unlist(x)), given = given)
}

frame_table <- function(x, samples_in, call) {
  if (identical(samples_in, "rows")) x <- t(as.matrix(x))
  numeric_columns <- if (is.data.frame(x)) vapply(x, function(column) is.numeric(column) || is.logical(column), TRUE)
                     else rep(is.numeric(x) || is.logical(x), ncol(x))
  if (!all(numeric_columns)) {
    moskelt_error(paste0("the column ", quoted(colnames(x)[!numeric_columns][[1L]]),
                         " holds no counts; give the type names as row names"), call)
  }
  type_names <- rownames(x)
  if (is.null(type_names)) type_names <- as.character(seq_len(nrow(x)))
  type_names <- unique_names(type_names, "type", call)
  sample_names <- colnames(x)
  if (is.null(sample_names)) sample_names <- as.character(seq_len(ncol(x)))
  columns <- lapply(seq_len(ncol(x)), function(j) if (is.data.frame(x)) x[[j]] else x[, j])
  sparse_table(columns, sample_names, type_names, if (is.data.frame(x)) "data.frame" else "matrix", call)
}

# iNEXT's list of assemblages: each vector is one sample of its own types.
list_table <- function(x, call) {
  sample_names <- names(x)
  if (is.null(sample_names)) sample_names <- as.character(seq_along(x))
  longest <- max(0L, lengths(x))
  type_names <- as.character(seq_len(longest))
  sparse_table(x, sample_names, type_names, "list", call)
}

moskelt_data <- function(x, samples_in = NULL, call = NULL) {
  if (!is.null(samples_in) && !(identical(samples_in, "columns") || identical(samples_in, "rows"))) {
    moskelt_error(paste0("samples_in is \"columns\" or \"rows\", not ", deparse(samples_in)), call)
  }
  if (is.character(x) && length(x) == 1L && is.null(dim(x))) {
    # A table's options read the file as a table whatever its name.
    return(list(kind = "path", path = path.expand(x), samples_in = if (is.null(samples_in)) "columns" else samples_in,
                as_table = !is.null(samples_in), given = "path"))
  }
  if (is.data.frame(x) || is.matrix(x)) return(frame_table(x, samples_in, call))
  if (!is.null(samples_in)) moskelt_error("samples_in goes with a matrix, a data.frame or a path", call)
  if (is.list(x)) return(list_table(x, call))
  if (is.numeric(x) || is.logical(x)) {
    types <- names(x)
    list(kind = "list", counts = checked_counts(unclass(x), NULL, types, call),
         type_names = if (is.null(types)) character() else as.character(types), given = "vector")
  } else {
    moskelt_error(paste0("the data are a numeric vector, a matrix, a data.frame, a list of vectors or a path, not ",
                         class(x)[[1L]]), call)
  }
}
