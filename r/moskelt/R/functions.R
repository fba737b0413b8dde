# The functions of library(moskelt), one per mode of moskelt-curve. Each turns
# its arguments into the option texts moskelt-curve's options take, hands them
# and the data to the compiled code, and gives the rows back as a data.frame
# with moskelt-curve's columns. Notes are warnings of class "moskelt_note";
# refusals are errors of class "moskelt_error" with moskelt-curve's message.

whole_text <- function(name, value, call) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != round(value)) {
    moskelt_error(paste0(name, " is a whole number, not ", deparse(value)), call)
  }
  sprintf("%.0f", value)
}

# A value or a vector of them as moskelt-curve's comma-separated list.
listed_text <- function(name, value, call, whole = TRUE) {
  if (is.character(value)) return(paste(value, collapse = ","))
  if (!is.numeric(value) || length(value) == 0L || anyNA(value)) {
    moskelt_error(paste0(name, " is a number or a vector of numbers, not ", deparse(value)), call)
  }
  if (whole) {
    if (any(value != round(value))) moskelt_error(paste0(name, " takes whole numbers, not ", deparse(value)), call)
    return(paste(sprintf("%.0f", value), collapse = ","))
  }
  paste(sprintf("%.17g", value), collapse = ",")
}

option_texts <- function(options, call) {
  texts <- character()
  for (name in names(options)) {
    value <- options[[name]]
    if (is.null(value)) next
    texts[[name]] <- switch(name,
      orders = , points = , sizes = listed_text(name, value, call),
      levels = , conf = listed_text(name, value, call, whole = FALSE),
      extrapolate = if (is.character(value)) value else whole_text(name, value, call),
      variance = , model = as.character(value),
      whole_text(name, value, call))
  }
  texts
}

groups_text <- function(groups, call) {
  if (is.null(groups)) return(NULL)
  if (is.character(groups) && length(groups) == 1L && is.null(names(groups))) {
    if (!file.exists(groups)) moskelt_error(paste0("cannot read the groups file ", quoted(groups)), call)
    return(c(paste(readLines(groups, warn = FALSE), collapse = "\n"), groups))
  }
  if (is.data.frame(groups)) {
    pairs <- data.frame(sample = as.character(groups[[1L]]), group = as.character(groups[[2L]]))
  } else if ((is.character(groups) || is.factor(groups)) && !is.null(names(groups))) {
    pairs <- data.frame(sample = names(groups), group = as.character(groups))
  } else {
    moskelt_error("groups is a named vector of sample to group, a data.frame of sample and group, or a path", call)
  }
  text <- utils::capture.output(utils::write.csv(pairs, row.names = FALSE))
  c(paste(text, collapse = "\n"), "groups")
}

as_data_frame <- function(columns) {
  rows <- if (length(columns) > 0L) length(columns[[1L]]) else 0L
  structure(columns, class = "data.frame", row.names = .set_row_names(rows))
}

# Runs the computation and gives its data.frame; call names the user's call in errors.
run_mode <- function(computation, x, options, incidence, groups, samples_in, label, call) {
  if (!is.logical(incidence) || length(incidence) != 1L || is.na(incidence)) {
    moskelt_error("incidence is TRUE or FALSE", call)
  }
  data <- moskelt_data(x, samples_in, call)
  texts <- option_texts(options, call)
  result <- .moskelt_analyse(computation, data, names(texts), unname(texts), incidence,
                             groups_text(groups, call), label)
  if (!is.null(result$error)) moskelt_error(result$error, call)
  moskelt_notes(result$notes)
  as_data_frame(result$columns)
}

rarefaction <- function(x, points = NULL, extrapolate = NULL, variance = "unconditional", bootstrap = 200, seed = 0,
                        conf = 0.95, incidence = FALSE, groups = NULL, samples_in = NULL, label = NULL) {
  run_mode("exact", x, list(points = points, extrapolate = extrapolate, variance = variance, bootstrap = bootstrap,
                            seed = seed, conf = conf),
           incidence, groups, samples_in, label, sys.call())
}

hill_curve <- function(x, orders = 0:2, extrapolate = NULL, points = NULL, variance = "unconditional",
                       bootstrap = 200, seed = 0, conf = 0.95, incidence = FALSE, groups = NULL, samples_in = NULL,
                       label = NULL) {
  run_mode("hill_curve", x, list(orders = orders, extrapolate = extrapolate, points = points, variance = variance,
                                 bootstrap = bootstrap, seed = seed, conf = conf),
           incidence, groups, samples_in, label, sys.call())
}

hill_at_coverage <- function(x, levels = "auto", orders = 0:2, bootstrap = 200, seed = 0, conf = 0.95,
                             incidence = FALSE, groups = NULL, samples_in = NULL, label = NULL) {
  run_mode("hill_at_coverage", x, list(levels = levels, orders = orders, bootstrap = bootstrap, seed = seed,
                                       conf = conf),
           incidence, groups, samples_in, label, sys.call())
}

hill_at_size <- function(x, sizes = "auto", orders = 0:2, variance = "unconditional", bootstrap = 200, seed = 0,
                         conf = 0.95, incidence = FALSE, groups = NULL, samples_in = NULL, label = NULL) {
  run_mode("hill_at_size", x, list(sizes = sizes, orders = orders, variance = variance, bootstrap = bootstrap,
                                   seed = seed, conf = conf),
           incidence, groups, samples_in, label, sys.call())
}

estimate <- function(x, bootstrap = 200, seed = 0, conf = 0.95, incidence = FALSE, groups = NULL, samples_in = NULL,
                     label = NULL) {
  options <- if (isTRUE(incidence)) list(conf = conf) else list(bootstrap = bootstrap, seed = seed, conf = conf)
  run_mode("estimators", x, options, incidence, groups, samples_in, label, sys.call())
}

simulate_mode <- function(object, seed, model, repetitions, points, incidence, groups, samples_in, label, call) {
  if (is.null(model)) model <- if (isTRUE(incidence)) "units" else "isolates"
  run_mode("simulated", object, list(model = model, repetitions = repetitions, seed = seed, points = points),
           incidence, groups, samples_in, label, call)
}

simulate.numeric <- function(object, nsim = 1, seed = 0, model = NULL, repetitions = nsim, points = NULL,
                             incidence = FALSE, groups = NULL, samples_in = NULL, label = NULL, ...) {
  # The generic's call, as the user wrote it.
  simulate_mode(object, seed, model, repetitions, points, incidence, groups, samples_in, label, sys.call(-1))
}
simulate.matrix <- simulate.numeric
simulate.data.frame <- simulate.numeric
simulate.list <- simulate.numeric
simulate.character <- simulate.numeric

read_table <- function(path, label = NULL, samples_in = NULL) {
  call <- sys.call()
  data <- moskelt_data(path, samples_in, call)
  if (!identical(data$kind, "path")) moskelt_error("read_table takes a file's path", call)
  result <- .moskelt_read_table(data$path, data$samples_in, label)
  if (!is.null(result$error)) moskelt_error(result$error, call)
  moskelt_notes(result$notes)
  dense_table(result)
}

# A table from the compiled code's parts as a data.frame of types (rows) by samples (columns).
dense_table <- function(parts) {
  matrix <- matrix(0, nrow = length(parts$type_names), ncol = length(parts$sample_names),
                   dimnames = list(parts$type_names, parts$sample_names))
  for (j in seq_along(parts$sample_names)) {
    cells <- seq_len(parts$p[[j + 1L]] - parts$p[[j]]) + parts$p[[j]]
    matrix[parts$i[cells] + 1L, j] <- parts$x[cells]
  }
  as.data.frame(matrix, check.names = FALSE)
}

subsample <- function(x, depth, seed = 0, samples_in = NULL, label = NULL) {
  call <- sys.call()
  data <- moskelt_data(x, samples_in, call)
  result <- .moskelt_subsample(data, whole_text("depth", depth, call), whole_text("seed", seed, call),
                               label)
  if (!is.null(result$error)) moskelt_error(result$error, call)
  moskelt_notes(result$notes)
  table <- dense_table(result)
  switch(data$given,
    list = lapply(stats::setNames(as.list(table), names(table)), function(counts) counts[seq_len(max(0, which(counts > 0)))]),
    matrix = if (identical(samples_in, "rows")) t(as.matrix(table)) else as.matrix(table),
    data.frame = if (identical(samples_in, "rows")) as.data.frame(t(as.matrix(table)), check.names = FALSE) else table,
    table)
}
