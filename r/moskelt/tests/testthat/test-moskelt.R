# library(moskelt) against moskelt-curve: each function's data.frame, written
# as moskelt-curve writes numbers, is its CSV for the same mode and data, to
# the last digit; every input form gives the same rows; refusals are
# moskelt_error conditions with its message; a user interrupt stops a run.
# MOSKELT_CURVE names moskelt-curve (default: the one on the PATH).

extdata <- function(name) system.file("extdata", name, package = "moskelt")
pond <- c(1, 1, 2, 3, 1, 9, 30, 2, 1, 14)
study <- function() read.csv(extdata("study.csv"), row.names = 1)

curve_program <- function() {
  program <- Sys.getenv("MOSKELT_CURVE", Sys.which("moskelt-curve"))
  if (!nzchar(program) || !file.exists(program)) skip("moskelt-curve is not found (set MOSKELT_CURVE)")
  program
}

# moskelt-curve's output lines, or its message when it fails.
curve_lines <- function(arguments) {
  output <- suppressWarnings(system2(curve_program(), shQuote(arguments), stdout = TRUE, stderr = FALSE))
  expect_null(attr(output, "status"))
  output
}

curve_message <- function(arguments) {
  output <- suppressWarnings(system2(curve_program(), shQuote(arguments), stdout = FALSE, stderr = TRUE))
  expect_equal(attr(output, "status"), 1L)
  sub("^moskelt-curve: ", "", output[[length(output)]])
}

# The data.frame as moskelt-curve writes a CSV: whole numbers in plain
# digits, every other number with 17 significant digits, NA as an empty cell.
csv_lines <- function(frame) {
  cells <- lapply(frame, function(column) {
    if (is.numeric(column)) {
      whole <- !is.na(column) & column == round(column) & abs(column) < 2^53
      text <- ifelse(whole, sprintf("%.0f", column), sprintf("%.17g", column))
      ifelse(is.na(column), "", text)
    } else {
      ifelse(is.na(column), "", column)
    }
  })
  c(paste(names(frame), collapse = ","), do.call(paste, c(cells, sep = ",")))
}

expect_rows_of <- function(frame, arguments) {
  expect_identical(csv_lines(frame), curve_lines(arguments))
}

quietly <- function(expression) suppressWarnings(expression, classes = "moskelt_note")

modes <- list(
  list("exact curve at listed points", function() rarefaction(pond, points = c(1, 16, 32, 64)),
       c("--exact", "--points", "1,16,32,64"), "pond.txt"),
  list("extrapolated curve with its bootstrap band",
       function() rarefaction(pond, extrapolate = 64, points = "log:20", bootstrap = 50, seed = 7),
       c("--extrapolate", "64", "-p", "log:20", "-b", "50", "-s", "7"), "pond.txt"),
  list("conditional variance", function() rarefaction(pond, variance = "conditional"),
       c("--exact", "--variance", "conditional"), "pond.txt"),
  list("Hill numbers to twice the list", function() hill_curve(pond, orders = 0:2, extrapolate = "2n", seed = 0),
       c("--orders", "0,1,2", "--extrapolate", "2n", "-s", "0"), "pond.txt"),
  list("Hill numbers at coverages", function() hill_at_coverage(pond, levels = c(0.9, 0.95), orders = 1:2, seed = 7),
       c("--at-coverage", "0.9,0.95", "--orders", "1,2", "-s", "7"), "pond.txt"),
  list("Hill numbers at sizes, one not reached", function() hill_at_size(study(), sizes = c(10, 100), orders = 2, seed = 7),
       c("--at-size", "10,100", "--orders", "2", "-s", "7"), "study.csv"),
  list("estimators", function() estimate(pond, seed = 3), c("--estimate", "-s", "3"), "pond.txt"),
  list("isolates simulated", function() simulate(pond, repetitions = 50, points = c(10, 32, 64), seed = 5),
       c("--model", "isolates", "-r", "50", "-p", "10,32,64", "-s", "5"), "pond.txt"),
  list("the window's draw", function() simulate(pond, model = "types", repetitions = 10, seed = 2),
       c("-m", "types", "-r", "10", "-s", "2"), "pond.txt"),
  list("a table's samples", function() rarefaction(study(), points = c(5, 10, 30)),
       c("--exact", "--points", "5,10,30"), "study.csv"),
  list("a table's samples, each to twice itself", function() rarefaction(study(), extrapolate = "2n", seed = 4),
       c("--extrapolate", "2n", "-s", "4"), "study.csv"),
  list("incidence curve", function() rarefaction(study(), incidence = TRUE, extrapolate = 4, seed = 1),
       c("--incidence", "--extrapolate", "4", "-s", "1"), "study.csv"),
  list("incidence Hill numbers by group",
       function() hill_curve(study(), incidence = TRUE, orders = 0:1, groups = c(A = "north", B = "north", C = "south")),
       c("--incidence", "--orders", "0,1", "--groups", extdata("study-groups.csv")), "study.csv"),
  list("incidence estimators", function() estimate(study(), incidence = TRUE), c("--incidence", "--estimate"),
       "study.csv"),
  list("units simulated", function() simulate(study(), incidence = TRUE, repetitions = 20, seed = 2),
       c("--incidence", "--model", "units", "-r", "20", "-s", "2"), "study.csv"),
  list("incidence-frequency list", function() hill_at_size(c(4, 3, 2, 2, 2, 1, 1), incidence = TRUE, seed = 1),
       c("--incidence-frequencies", "--at-size", "auto", "--orders", "0,1,2", "-s", "1"), "study-incidence.txt")
)

for (mode in modes) {
  test_that(paste("each function gives moskelt-curve's rows:", mode[[1]]), {
    expect_rows_of(quietly(mode[[2]]()), c(mode[[3]], extdata(mode[[4]])))
  })
}

notes_of <- function(expression) {
  notes <- character()
  withCallingHandlers(expression, moskelt_note = function(note) {
    notes <<- c(notes, conditionMessage(note))
    invokeRestart("muffleWarning")
  })
  notes
}

test_that("subsample gives moskelt-curve's table", {
  path <- extdata("study.csv")
  expect_identical(notes_of(drawn <- subsample(path, 10, seed = 3)),
                   paste0(path, c(": sample 'C' (position 3) has no isolates and is left out",
                                  ": 1 sample has fewer than 10 isolates and is left out: 'B'")))
  expected <- read.csv(text = curve_lines(c("--subsample", "10", "-s", "3", extdata("study.csv"))), row.names = 1,
                       check.names = FALSE)
  expect_equal(drawn, expected, ignore_attr = TRUE)
  expect_identical(names(drawn), c("A", "D"))
})

test_that("one sample gives the same rows in every form", {
  expected <- hill_curve(extdata("pond.txt"), seed = 1)
  named <- setNames(pond, paste0("t", seq_along(pond)))
  for (form in list(pond, as.integer(pond), named, as.table(named))) {
    expect_identical(hill_curve(form, seed = 1), expected)
  }
})

test_that("a table gives the same rows in every form", {
  expected <- quietly(estimate(extdata("study.csv")))
  frame <- study()
  vegan_style <- t(as.matrix(frame))
  forms <- list(frame, as.matrix(frame), read_table(extdata("study.csv")))
  for (form in forms) expect_identical(quietly(estimate(form)), expected)
  expect_identical(quietly(estimate(vegan_style, samples_in = "rows")), expected)
  # iNEXT's list of assemblages: each vector a sample of its own types.
  listed <- lapply(frame, function(counts) counts[counts > 0])
  expect_identical(quietly(estimate(listed)), expected)
})

test_that("refusals shared with moskelt-curve carry its message", {
  cases <- list(
    list(function(x) rarefaction(x, extrapolate = 700), c("--extrapolate", "700")),
    list(function(x) hill_at_size(x, sizes = 800), c("--at-size", "800")),
    list(function(x) rarefaction(x, points = c(1, 65)), c("--exact", "-p", "1,65"))
  )
  for (case in cases) {
    message <- curve_message(c(case[[2]], extdata("pond.txt")))
    for (data in list(pond, extdata("pond.txt"))) {
      expect_error(case[[1]](data), message, fixed = TRUE, class = "moskelt_error")
    }
  }
  missing <- file.path(tempdir(), "missing.csv")
  expect_error(estimate(missing), curve_message(c("--estimate", missing)), fixed = TRUE, class = "moskelt_error")
})

test_that("refusals of data and options name the fault and the call", {
  cases <- list(
    list(quote(estimate(c(3, -1))), "type '2': '-1' is negative; counts start at 0"),
    list(quote(estimate(c(a = 3, b = 1.5))), "type 'b': '1.5' is not a whole number"),
    list(quote(estimate(data.frame(S = c(1, NA), row.names = c("a", "b")))), "sample 'S', type 'b': 'NA' is not a count"),
    list(quote(estimate(data.frame(OTU = c("a", "b"), S = 1:2))), "the column 'OTU' holds no counts"),
    list(quote(hill_curve(pond, orders = c(0, 3))), "orders takes a list of the orders 0, 1 and 2, each once, not '0,3'"),
    list(quote(rarefaction(pond, variance = "exact")), "variance is 'unconditional' or 'conditional', not 'exact'"),
    list(quote(estimate(pond, seed = 2^32)), "seed takes a whole number from 0 to 4294967295, not '4294967296'"),
    list(quote(simulate(pond, model = "units")), "model is 'types' or 'isolates' (or 'units' with incidence data)"),
    list(quote(subsample(pond, 5)), "subsample takes a table, not one sample's counts.")
  )
  for (case in cases) {
    condition <- tryCatch(eval(case[[1]]), error = function(e) e)
    expect_s3_class(condition, "moskelt_error")
    expect_true(startsWith(conditionMessage(condition), case[[2]]), label = conditionMessage(condition))
    expect_identical(conditionCall(condition)[[1]], case[[1]][[1]])
  }
})

test_that("notes are warnings of class moskelt_note", {
  expect_warning(estimate(study()), "^sample 'C' \\(position 3\\) has no isolates and is left out$",
                 class = "moskelt_note")
})

test_that("a user interrupt stops a long run", {
  skip_on_os("windows")
  set.seed(1)
  counts <- as.vector(rmultinom(1, 38000, rgamma(2000, 0.5)))
  system(paste("sh -c 'sleep 1; kill -INT", Sys.getpid(), "'"), wait = FALSE)
  started <- Sys.time()
  caught <- tryCatch(simulate(counts, repetitions = 1e6, points = 100, seed = 1), # minutes, uninterrupted
                     interrupt = function(condition) "interrupted")
  expect_identical(caught, "interrupted")
  expect_lt(as.numeric(difftime(Sys.time(), started, units = "secs")), 3)
  expect_identical(nrow(simulate(counts, repetitions = 2, points = 10)), 2L)
})
