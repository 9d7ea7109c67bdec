#' Align a depth series to a target: the ages of every sample
#'
#' Aligns as \code{lumbo-cli align} does: the data, target and time model
#' loaded and conditioned in the command line's order, then every sub-model
#' (the stretch between two tie points) aligned with its own settings and the
#' arguments given over them. The same inputs and settings give the same
#' bits as the command line.
#'
#' @param data The depth series: a file name or a data frame (or matrix)
#'   whose first two columns are depth and value. See \emph{Series} and
#'   \emph{Missing values} in \code{\link{lumbo-package}}.
#' @param target The series in time: a file name or a data frame of time and
#'   value.
#' @param tmodel The tie points: a file name or a data frame of depth and age.
#' @param project A project file, in place of \code{data}, \code{target} and
#'   \code{tmodel}: the model as saved, each sub-model with its stored settings.
#' @param params A parameter file (\code{Lumbo_Params}): its settings for
#'   every sub-model.
#' @param submodel \code{NULL} (the default) aligns every sub-model in turn;
#'   a number aligns that sub-model only (counted from 1).
#' @param data_columns,target_columns,tmodel_columns For a file that is a
#'   table as archives hand it out: the two columns to take, \code{c(X, Y)}
#'   by number (from 1) or name; the file is then read as
#'   \code{\link{lumbo_import}} reads it.
#' @param interval The data resampling interval (depth units).
#' @param min_rate,max_rate The sedimentation rate's bounds (depth units per
#'   target unit), for every sub-model.
#' @param rate_band \code{c(lo, hi)}: each sub-model's bounds as
#'   \code{lo} and \code{hi} times its own mean rate between its tie points
#'   (instead of \code{min_rate} and \code{max_rate}).
#' @param window The window length (data samples) of the local cost.
#' @param method The local cost: \code{"euclide"} or \code{"correlation"}.
#' @param elasticity Elasticity (dv/dt).
#' @param hiatuses \code{TRUE} to allow hiatuses, \code{FALSE} not to.
#' @param matrices How a run keeps its cost matrices: \code{"auto"},
#'   \code{"full"} or \code{"lean"} (the same ages either way).
#' @param invert \code{"data"}, \code{"target"} or both: the series turned
#'   upside down before the runs.
#' @param detrend \code{"data"}, \code{"target"} or both: a linear trend
#'   removed.
#' @param taner A Taner band-pass filter per series:
#'   \code{list(data = c(lf, hf, roll))}.
#'
#' @details Every number is read as the text the command line would read (a double
#' as its shortest exact text: 0.1 is "0.1"); give a character string to
#' pass a text as it stands. \code{NULL} keeps each sub-model's stored
#' setting (or the time model's default).
#'
#' @return A data frame of class \code{lumbo_alignment}, one row per data
#'   sample: \code{depth}, \code{age} (the time the alignment gives it),
#'   \code{data_value} and \code{target_value} (the result file's four
#'   columns). Its attributes:
#'   \describe{
#'     \item{\code{diagnostics}}{a data frame, one row per aligned sub-model
#'       (mean rate, pile-ups, shares at the rate bounds, correlations, ...;
#'       the columns of \code{lumbo-cli align --report})}
#'     \item{\code{warnings}}{the runs' warnings, as the command line prints them}
#'     \item{\code{refusals}}{a data frame (\code{part}, \code{message},
#'       \code{advice}) of the sub-models that were refused; the others are
#'       still aligned}
#'     \item{\code{aligned}}{the sub-models aligned}
#'     \item{\code{model_warning}}{the whole model's advice, or \code{""}}
#'     \item{\code{notes}}{what loading did (table imports) and messages that
#'       refused nothing}
#'     \item{\code{tie_points}}{the time model, a data frame of depth and age}
#'     \item{\code{settings}}{each sub-model's settings after the runs}
#'   }
#'   A single sub-model that is refused signals \code{lumbo_refused} with the
#'   refusal's advice; so does a whole model of which no sub-model could be
#'   aligned.
#' @seealso \code{\link{lumbo_posterior}} for the age uncertainty,
#'   \code{\link{plot.lumbo_alignment}}, \code{\link{lumbo_write_result}}.
#' @examples
#' ex <- lumbo_example()
#' ages <- lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 3)
#' head(ages)
#' attr(ages, "diagnostics")
#' @export
lumbo_align <- function(data = NULL, target = NULL, tmodel = NULL, project = NULL, params = NULL,
                        submodel = NULL, data_columns = NULL, target_columns = NULL, tmodel_columns = NULL,
                        interval = NULL, min_rate = NULL, max_rate = NULL, rate_band = NULL, window = NULL,
                        method = NULL, elasticity = NULL, hiatuses = NULL, matrices = NULL, invert = NULL,
                        detrend = NULL, taner = NULL) {
  call <- match.call()
  inputs <- .lumbo_inputs(data, target, tmodel, project, params, data_columns, target_columns,
                          tmodel_columns, call)
  settings <- .lumbo_settings(interval = interval, min_rate = min_rate, max_rate = max_rate,
                              rate_band = rate_band, window = window, method = method,
                              elasticity = elasticity, hiatuses = hiatuses, matrices = matrices,
                              invert = invert, detrend = detrend, taner = taner)
  k <- .lumbo_submodel(submodel, call)
  r <- .lumbo_result(engine_align(inputs, settings, k == 0L, k), call)
  table <- r$table
  out <- data.frame(depth = table[, 1], age = table[, 2], data_value = table[, 3], target_value = table[, 4])
  class(out) <- c("lumbo_alignment", "data.frame")
  attr(out, "diagnostics") <- utils::read.csv(text = r$diagnostics_csv, check.names = FALSE)
  attr(out, "warnings") <- r$warnings
  attr(out, "refusals") <- as.data.frame(r$refusals, stringsAsFactors = FALSE)
  attr(out, "aligned") <- r$aligned
  attr(out, "sub_models") <- r$sub_models
  attr(out, "model_warning") <- r$model_warning
  attr(out, "notes") <- r$notes
  attr(out, "tie_points") <- as.data.frame(r$tie_points)
  attr(out, "settings") <- as.data.frame(r$settings, stringsAsFactors = FALSE)
  out
}

#' Write ages as a result file
#'
#' Writes a table of depth, age, data value and target value as Lumbo's
#' result file, exactly as the runs write theirs (the bytes of
#' \code{lumbo-cli align -o}), whole or not at all.
#'
#' @param x A \code{lumbo_alignment} (from \code{\link{lumbo_align}}),
#'   a \code{lumbo_posterior} (its median ages, as \code{lumbo-cli posterior
#'   -o} writes them), or a data frame or matrix of four numeric columns.
#' @param file The file to write.
#' @return \code{file}, invisibly.
#' @examples
#' ex <- lumbo_example()
#' ages <- lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 3)
#' out <- tempfile(fileext = ".txt")
#' lumbo_write_result(ages, out)
#' readLines(out, n = 3)
#' @export
lumbo_write_result <- function(x, file) {
  call <- match.call()
  if (inherits(x, "lumbo_posterior")) x <- x$result
  table <- as.matrix(as.data.frame(x)[, seq_len(min(4, NCOL(x))), drop = FALSE])
  if (ncol(table) != 4 || !is.numeric(table)) {
    .lumbo_usage("a result table has 4 numeric columns (depth, age, data value, target value)", call)
  }
  storage.mode(table) <- "double"
  .lumbo_result(engine_write_result(.lumbo_path(file, "file"), table), call)
  invisible(file)
}

#' The version of the Lumbo engine the package runs
#'
#' @return The version, as \code{lumbo-cli --version} gives it.
#' @examples
#' lumbo_version()
#' @export
lumbo_version <- function() engine_version()

#' The example set: DSDP Site 607 and the LR04 stack
#'
#' The files the examples and the vignette use: DSDP Site 607 benthic
#' \eqn{\delta^{18}}O laid out as a PANGAEA tab-delimited download
#' (\code{archive}; by hand, from the two-column \code{data} file, not an
#' archived data set), the same series as two columns (\code{data}: depth in
#' m, \eqn{\delta^{18}}O), the LR04 stack (\code{target}: age in ka,
#' \eqn{\delta^{18}}O) and 23 tie points (\code{tmodel}: depth, age).
#' Sources: Lisiecki and Raymo (2005), Paleoceanography 20, PA1003.
#'
#' @return A list of four file names.
#' @examples
#' ex <- lumbo_example()
#' head(read.table(ex$tmodel))
#' @export
lumbo_example <- function() {
  folder <- system.file("extdata", package = "lumbo")
  list(archive = file.path(folder, "dsdp607_d18o.tab"),
       data = file.path(folder, "dsdp607_d18o.txt"),
       target = file.path(folder, "lr04.txt"),
       tmodel = file.path(folder, "dsdp607_tiepoints.txt"))
}
