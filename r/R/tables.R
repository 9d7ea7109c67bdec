#' Read a series from a table as archives hand it out
#'
#' Takes two columns of a table file as \code{lumbo-cli import} does: a
#' PANGAEA tab-delimited download (its \code{/* ... */} description block
#' skipped), a NOAA WDS-Paleo template file (\code{#} lines, its declared
#' missing-value markers), or a CSV or blank-separated table, with or
#' without a header line. Rows with a missing value in either column are
#' dropped, rows out of order sorted, and rows at one position merged into
#' their mean, each said in \code{attr(x, "notes")}.
#'
#' @param file The table file.
#' @param columns The two columns, position then value: \code{c(X, Y)} by
#'   number (from 1) or by name (as the header line writes it), or the text
#'   \code{"X,Y"}.
#' @param delimiter \code{"detect"} (the default), \code{"tab"},
#'   \code{"comma"}, \code{"semicolon"} or \code{"blanks"}.
#' @param col_names The names of the two columns of the result; \code{NULL}
#'   takes the table's own names when it has them (\code{position} and
#'   \code{value} otherwise).
#' @return A data frame of two numeric columns, ready as \code{data},
#'   \code{target} or \code{tmodel} of the other functions. Attributes:
#'   \code{notes}, \code{rows_read}, \code{rows_dropped}, \code{rows_merged},
#'   \code{sorted}, \code{delimiter}, \code{columns} (the numbers of the
#'   columns taken).
#' @examples
#' ex <- lumbo_example()
#' d18o <- lumbo_import(ex$archive, columns = c("Depth sed [m]", "C. wuellerstorfi d18O [per mil PDB]"),
#'                      col_names = c("depth", "d18O"))
#' head(d18o)
#' attr(d18o, "notes")
#' @export
lumbo_import <- function(file, columns = c(1, 2), delimiter = "detect", col_names = NULL) {
  call <- match.call()
  pair <- .lumbo_column_pair(columns, "columns")
  if (!is.character(delimiter) || length(delimiter) != 1) .lumbo_usage("delimiter takes one word", call)
  r <- .lumbo_result(engine_import(.lumbo_path(file, "file"), pair, delimiter), call)
  names <- if (!is.null(col_names)) {
    col_names
  } else if (length(r$names) == 2 && all(nzchar(r$names))) {
    r$names
  } else {
    c("position", "value")
  }
  out <- stats::setNames(data.frame(r$positions, r$values), names)
  for (name in c("notes", "rows_read", "rows_dropped", "rows_merged", "sorted", "delimiter", "columns")) {
    attr(out, name) <- r[[name]]
  }
  out
}

#' Ages and sedimentation rates at any depths
#'
#' Reads an age model at the depths asked for, as \code{lumbo-cli ages}
#' does: the age linear between the two model rows around each depth, the
#' rate constant from one row to the next, and \code{NA} outside the model's
#' depths (no extrapolation); the posterior's intervals interpolated at the
#' same depths when given.
#'
#' @param model The age model: a \code{\link{lumbo_align}} result, a
#'   \code{lumbo_posterior} (its median ages), a data frame whose first two
#'   columns are depth and age (rows with \code{NA} left out, and said in the
#'   notes), or a result file.
#' @param depths A numeric vector of depths (\code{NA} gives \code{NA}), or
#'   a file holding them (with \code{depth_column}).
#' @param intervals A \code{lumbo_posterior} or the file of its intervals
#'   (\code{lumbo-cli posterior --intervals}): its quantiles at the depths.
#' @param depth_column The column of the depths file: a number from 1 or a
#'   name.
#' @return A data frame: \code{depth}, \code{age}, \code{rate}, then the
#'   intervals' columns. Attributes \code{notes} and \code{csv} (the bytes
#'   \code{lumbo-cli ages} writes, with its provenance lines).
#' @examples
#' ex <- lumbo_example()
#' ages <- lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 3)
#' lumbo_ages_at(ages, c(10, 12.5, NA, 14))
#' @export
lumbo_ages_at <- function(model, depths, intervals = NULL, depth_column = 1) {
  call <- match.call()
  model_spec <- if (is.character(model)) {
    list(file = .lumbo_path(model, "model"))
  } else {
    if (inherits(model, "lumbo_posterior")) model <- model$result
    if (is.matrix(model)) model <- as.data.frame(model)
    if (!is.data.frame(model) || ncol(model) < 2 || !is.numeric(model[[1]]) || !is.numeric(model[[2]])) {
      .lumbo_usage("model: an alignment, a posterior, a data frame of depth and age or a result file is needed",
                   call)
    }
    list(depth = as.double(model[[1]]), age = as.double(model[[2]]))
  }
  asked <- NULL
  if (is.character(depths)) {
    depth_spec <- list(file = .lumbo_path(depths, "depths"), column = as.character(depth_column))
  } else {
    if (!is.numeric(depths)) .lumbo_usage("depths: a numeric vector or a file is needed", call)
    asked <- as.double(depths)
    if (all(is.na(asked))) {
      .lumbo_usage("depths holds no depth that is not NA", call)
    }
    depth_spec <- list(depth = asked[!is.na(asked)])
  }
  interval_spec <- NULL
  if (inherits(intervals, "lumbo_posterior")) {
    q <- intervals$intervals
    interval_spec <- list(depth = q$depth, columns = as.list(q[, 2:9]))
  } else if (!is.null(intervals)) {
    interval_spec <- list(file = .lumbo_path(intervals, "intervals"))
  }
  r <- .lumbo_result(engine_ages_at(model_spec, depth_spec, interval_spec), call)
  out <- as.data.frame(r$columns, check.names = FALSE)
  if (!is.null(asked) && anyNA(asked)) {
    full <- out[rep(NA_integer_, length(asked)), , drop = FALSE]
    full[!is.na(asked), ] <- out
    full$depth <- asked
    rownames(full) <- NULL
    out <- full
  }
  attr(out, "notes") <- r$notes
  attr(out, "csv") <- r$csv
  out
}
