# Bad inputs: each comes back as a condition of its class with Lumbo's
# message (and advice), and the session goes on.
library(lumbo)
ex <- lumbo_example()
data <- read.table(ex$data)
with_na <- data
with_na[7, 2] <- NA
text_column <- data.frame(depth = data[[1]], value = as.character(data[[2]]))
bad_file <- tempfile(fileext = ".txt")
writeLines(c("0.79 4.35", "1.01 five"), bad_file)

caught <- function(expr) tryCatch({ expr; NULL }, error = function(e) e)
cases <- list(
  list(what = "a file that is not there", class = "lumbo_file_error", pattern = "nofile",
       run = function() lumbo_align("nofile.txt", ex$target, ex$tmodel)),
  list(what = "a file with a word for a number", class = "lumbo_input_error", pattern = "line 2",
       run = function() lumbo_align(bad_file, ex$target, ex$tmodel)),
  list(what = "NA in a data frame", class = "lumbo_input_error", pattern = "row 7",
       run = function() lumbo_align(with_na, ex$target, ex$tmodel)),
  list(what = "Inf in a data frame", class = "lumbo_input_error", pattern = "row 3",
       run = function() lumbo_align(transform(data, V2 = replace(V2, 3, Inf)), ex$target, ex$tmodel)),
  list(what = "a column of text", class = "lumbo_usage_error", pattern = "not numeric",
       run = function() lumbo_align(text_column, ex$target, ex$tmodel)),
  list(what = "a series missing", class = "lumbo_usage_error", pattern = "tmodel missing",
       run = function() lumbo_align(ex$data, ex$target)),
  list(what = "a rate band with a rate", class = "lumbo_usage_error", pattern = "rate_band",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, rate_band = c(0.5, 2), min_rate = 0.01)),
  list(what = "a band upside down", class = "lumbo_usage_error", pattern = "0 < lo < hi",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, rate_band = c(2, 0.5))),
  list(what = "a method that is none", class = "lumbo_usage_error", pattern = "euclide",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, method = "dtw")),
  list(what = "a number that is none", class = "lumbo_input_error", pattern = "Min Sed. Rate",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, min_rate = "0.0.1")),
  list(what = "a sub-model beyond the model", class = "lumbo_usage_error", pattern = "22 sub-model",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 40)),
  list(what = "a run refused", class = "lumbo_refused", pattern = "Min Sed. Rate",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 2, min_rate = 5, max_rate = 1)),
  list(what = "no sub-model aligned", class = "lumbo_refused", pattern = "No sub-model was aligned",
       run = function() lumbo_align(ex$data, ex$target, ex$tmodel, min_rate = 5, max_rate = 1)),
  list(what = "no samples", class = "lumbo_usage_error", pattern = "samples",
       run = function() lumbo_posterior(ex$data, ex$target, ex$tmodel, samples = 0)),
  list(what = "more paths than samples", class = "lumbo_usage_error", pattern = "paths",
       run = function() lumbo_posterior(ex$data, ex$target, ex$tmodel, samples = 10, paths = 20)),
  list(what = "a grid that is none", class = "lumbo_usage_error", pattern = "",
       run = function() lumbo_sweep(ex$data, ex$target, ex$tmodel, grid = "band=nothing")),
  list(what = "columns no table has", class = "lumbo_input_error", pattern = "",
       run = function() lumbo_import(ex$archive, columns = c("Depth sed [m]", "Age"))),
  list(what = "a delimiter that is none", class = "lumbo_usage_error", pattern = "delimiter",
       run = function() lumbo_import(ex$archive, delimiter = "pipe"))
)
for (case in cases) {
  e <- caught(case$run())
  expect_inherits(e, case$class, info = case$what)
  expect_inherits(e, "lumbo_error", info = case$what)
  expect_true(grepl(case$pattern, conditionMessage(e), fixed = TRUE), info = case$what)
}

# A refusal carries Lumbo's advice apart, and the sub-models it refused.
e <- caught(lumbo_align(ex$data, ex$target, ex$tmodel, min_rate = 5, max_rate = 1))
expect_equal(nrow(e$refusals), 22L)
expect_true(all(nzchar(e$refusals$advice)))
e <- caught(lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 2, min_rate = 5, max_rate = 1))
expect_true(nzchar(e$advice))
expect_true(endsWith(conditionMessage(e), e$advice))

# With every sub-model asked for, a refused one is listed and the rest aligned.
tm <- read.table(ex$tmodel)
ages <- lumbo_align(ex$data, ex$target, tm[1:4, ], min_rate = 0.02, max_rate = 0.06)
refused <- attr(ages, "refusals")
expect_equal(sort(c(attr(ages, "aligned"), refused$part)), 1:3)
