# The arguments every function shares, taken into what the engine reads,
# and Lumbo's failures turned into R conditions.

#' Lumbo: depth to age by dynamic time warping
#'
#' The engine of the command line \code{lumbo-cli}, called from R. A depth
#' series (the data) is aligned to a series in time (the target: an
#' astronomical solution or a stack such as LR04) piece by piece between
#' tie points (the time model), which turns depths into ages.
#'
#' \itemize{
#'   \item \code{\link{lumbo_align}}: the ages of the alignment, as
#'     \code{lumbo-cli align} gives them;
#'   \item \code{\link{lumbo_posterior}}: the age posterior (median, intervals,
#'     an ensemble of age models), as \code{lumbo-cli posterior};
#'   \item \code{\link{lumbo_check}} and \code{\link{lumbo_sweep}}: tie points
#'     left out in turn, and the settings swept;
#'   \item \code{\link{lumbo_import}}: a series from a table as archives hand
#'     it out (PANGAEA, NOAA, CSV);
#'   \item \code{\link{lumbo_ages_at}}: ages and rates at any depths.
#' }
#'
#' @section Series:
#' Every series (\code{data}, \code{target}, \code{tmodel}) is either the
#' name of a file, read by Lumbo's own reader (two columns of numbers), or a
#' data frame (or matrix) whose first two columns are the position (depth or
#' time) and the value: \code{(depth, value)} for the data, \code{(time,
#' value)} for the target, \code{(depth, age)} for the tie points. Numbers
#' from R go through the same checks as a file's and are named in messages as
#' "data data frame", "target data frame" or "tmodel data frame", their rows
#' counted from 1.
#'
#' @section Missing values:
#' A series with \code{NA} (or \code{NaN}, \code{Inf}) in either column is
#' refused with a \code{lumbo_input_error} naming the first such row: Lumbo
#' never drops samples silently. Drop them first (\code{na.omit(x)}) or read
#' the file with \code{\link{lumbo_import}}, which drops rows with a missing
#' value and says how many. \code{\link{lumbo_ages_at}} gives \code{NA} for
#' an \code{NA} depth.
#'
#' @section Errors:
#' Lumbo's messages come as R conditions, with Lumbo's advice on the line
#' below the message: \code{lumbo_input_error} (a file or series whose
#' content cannot be taken), \code{lumbo_file_error} (a file that cannot be
#' opened or written), \code{lumbo_refused} (a run refused, with its advice;
#' \code{e$refusals} lists the sub-models refused), \code{lumbo_usage_error}
#' (arguments that contradict each other), \code{lumbo_memory_error}; all of
#' them also \code{lumbo_error}. \code{e$advice} holds the advice alone.
#' Esc or Ctrl+C stops a long run within a fraction of a second and signals
#' R's own interrupt.
#'
#' @name lumbo-package
#' @aliases lumbo
#' @keywords internal
"_PACKAGE"

.lumbo_condition <- function(kind, message, advice = "", refusals = NULL, call = NULL) {
  text <- if (nzchar(advice)) paste0(message, "\n", advice) else message
  classes <- c(if (kind != "error") paste0("lumbo_", kind), "lumbo_error", "error", "condition")
  if (is.null(refusals)) {
    refusals <- data.frame(part = integer(), message = character(), advice = character())
  }
  structure(class = classes,
            list(message = text, call = call, advice = advice, refusals = refusals))
}

.lumbo_usage <- function(message, call = sys.call(-1)) {
  stop(.lumbo_condition("usage_error", message, call = call))
}

# The engine's answer, or the condition it stands for.
.lumbo_result <- function(x, call = sys.call(-1)) {
  if (inherits(x, "lumbo_failure")) {
    stop(.lumbo_condition(x$kind, x$message, x$advice,
                          as.data.frame(x$refusals, stringsAsFactors = FALSE), call))
  }
  x
}

.lumbo_path <- function(file, name) {
  if (!is.character(file) || length(file) != 1 || is.na(file)) {
    .lumbo_usage(paste(name, "takes one file name"), call = sys.call(-2))
  }
  path.expand(file)
}

# "X,Y" from c(1, 2), c("depth", "value") or "1,2".
.lumbo_column_pair <- function(columns, name) {
  if (is.character(columns) && length(columns) == 1) return(columns)
  if (length(columns) == 2 && (is.character(columns) || is.numeric(columns)) && !anyNA(columns)) {
    return(paste(columns, collapse = ","))
  }
  .lumbo_usage(paste(name, "takes two columns, c(X, Y): numbers from 1 or names"), call = sys.call(-2))
}

.lumbo_series <- function(x, role, columns = NULL, call = sys.call(-1)) {
  if (is.null(x)) return(NULL)
  if (is.character(x)) {
    described <- list(file = .lumbo_path(x, role))
    if (!is.null(columns)) described$columns <- .lumbo_column_pair(columns, paste0(role, "_columns"))
    return(described)
  }
  if (!is.null(columns)) {
    .lumbo_usage(paste0(role, "_columns reads a table file, not a data frame given as ", role), call)
  }
  if (is.matrix(x)) x <- as.data.frame(x)
  if (!is.data.frame(x) || ncol(x) < 2) {
    .lumbo_usage(paste0(role, ": a data frame (or matrix) whose first two columns are position and value, ",
                        "or a file name, is needed"), call)
  }
  source <- paste(role, "data frame")
  for (k in 1:2) {
    column <- x[[k]]
    if (!is.numeric(column) || is.factor(column)) {
      .lumbo_usage(paste0("\"", source, "\": column ", k, " (", names(x)[k], ") is not numeric"), call)
    }
    missing <- which(is.na(column))
    if (length(missing)) {
      stop(.lumbo_condition("input_error",
                            paste0("\"", source, "\": ", c("position", "value")[k], " in row ", missing[1],
                                   " is NA (", length(missing), " row(s) with NA)"),
                            "Drop the rows with missing values first, e.g. na.omit(x).", call = call))
    }
  }
  list(positions = as.double(x[[1]]), values = as.double(x[[2]]), source = source)
}

.lumbo_inputs <- function(data, target, tmodel, project = NULL, params = NULL, data_columns = NULL,
                          target_columns = NULL, tmodel_columns = NULL, call = sys.call(-1)) {
  if (!is.null(project)) {
    if (!is.null(data) || !is.null(target) || !is.null(tmodel)) {
      .lumbo_usage("project takes the place of data, target and tmodel", call)
    }
    inputs <- list(project = .lumbo_path(project, "project"))
  } else {
    missing <- c("data", "target", "tmodel")[c(is.null(data), is.null(target), is.null(tmodel))]
    if (length(missing)) {
      .lumbo_usage(paste0("data, target and tmodel are needed (or project): ",
                          paste(missing, collapse = ", "), " missing"), call)
    }
    inputs <- list(data = .lumbo_series(data, "data", data_columns, call),
                   target = .lumbo_series(target, "target", target_columns, call),
                   tmodel = .lumbo_series(tmodel, "tmodel", tmodel_columns, call))
  }
  if (!is.null(params)) inputs$params <- .lumbo_path(params, "params")
  inputs
}

.lumbo_settings <- function(...) {
  settings <- list(...)
  settings[!vapply(settings, is.null, logical(1))]
}

.lumbo_whole <- function(value, name, lowest, highest, call = sys.call(-1)) {
  if (!is.numeric(value) || length(value) != 1 || is.na(value) || value != round(value) ||
      value < lowest || value > highest) {
    .lumbo_usage(paste0(name, " takes a whole number from ", lowest, " to ", format(highest, scientific = FALSE),
                        ", not ", deparse(value)), call)
  }
  as.integer(value)
}

.lumbo_submodel <- function(submodel, call = sys.call(-1)) {
  if (is.null(submodel)) return(0L)
  .lumbo_whole(submodel, "submodel", 1, .Machine$integer.max, call)
}
