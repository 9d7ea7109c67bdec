#' Leave-one-out check: how well the alignment finds a tie point left out
#'
#' Each interior tie point is left out in turn, the two sub-models around it
#' are aligned as one with the settings given, and the age the alignment
#' gives at its depth is compared with its own age, beside the age linear
#' interpolation between its neighbours gives (\code{lumbo-cli check}). The
#' merged intervals are twice as long as the model's own, which hurts linear
#' ages more than aligned ones: the check flatters the alignment.
#'
#' @inheritParams lumbo_align
#' @param unit The target axis' unit, for the summary line.
#' @param workers Threads: 0 (the default) for every core.
#' @return A data frame of class \code{lumbo_check}, one row per fold:
#'   \code{tie_point} (counted from 1), \code{depth}, \code{age},
#'   \code{aligned}, \code{aligned_age} and \code{aligned_error} (\code{NA}
#'   for a refused fold), \code{linear_age}, \code{linear_error},
#'   \code{refusal}. Attributes: \code{aligned_rms}, \code{linear_rms},
#'   \code{used_folds}, \code{summary} (the command line's closing line),
#'   \code{settings}, \code{warnings}, \code{model_warning}.
#'   \code{lumbo_refused} when no fold could be aligned.
#' @examples
#' ex <- lumbo_example()
#' tm <- read.table(ex$tmodel)[1:5, ]
#' lumbo_check(ex$data, ex$target, tm, rate_band = c(0.5, 2))
#' @export
lumbo_check <- function(data, target, tmodel, data_columns = NULL, target_columns = NULL,
                        tmodel_columns = NULL, interval = NULL, min_rate = NULL, max_rate = NULL,
                        rate_band = NULL, window = NULL, method = NULL, elasticity = NULL, hiatuses = NULL,
                        matrices = NULL, invert = NULL, detrend = NULL, taner = NULL, unit = "kyr",
                        workers = 0) {
  call <- match.call()
  inputs <- .lumbo_inputs(data, target, tmodel, data_columns = data_columns, target_columns = target_columns,
                          tmodel_columns = tmodel_columns, call = call)
  settings <- .lumbo_settings(interval = interval, min_rate = min_rate, max_rate = max_rate,
                              rate_band = rate_band, window = window, method = method,
                              elasticity = elasticity, hiatuses = hiatuses, matrices = matrices,
                              invert = invert, detrend = detrend, taner = taner)
  workers <- .lumbo_whole(workers, "workers", 0, 256, call)
  r <- .lumbo_result(engine_check(inputs, settings, workers, as.character(unit)), call)
  out <- as.data.frame(r$folds, stringsAsFactors = FALSE)
  class(out) <- c("lumbo_check", "data.frame")
  for (name in c("aligned_rms", "linear_rms", "used_folds", "summary", "settings", "warnings",
                 "model_warning")) {
    attr(out, name) <- r[[name]]
  }
  out
}

#' @export
print.lumbo_check <- function(x, ...) {
  print(structure(x, class = "data.frame"), ...)
  for (w in attr(x, "warnings")) cat("Warning:", w, "\n")
  cat(attr(x, "summary"), "\n")
  invisible(x)
}

#' Settings sweep: which alignment settings the tie points support
#'
#' Every setting of a grid aligns the whole model and is checked by leaving
#' tie points out (\code{lumbo-cli sweep}); settings whose runs pile up or
#' were refused are flagged; the median age of the best unflagged settings is
#' recommended when it beats linear interpolation between the tie points on
#' the left-out tie points, and the tie points' linear ages otherwise.
#'
#' @inheritParams lumbo_align
#' @param grid The grid, as the text of \code{--grid} (for example
#'   \code{"band=0.5-2,0.33-3;window=1,5;method=euclide"}); \code{NULL} for
#'   the default grid.
#' @param unit The target axis' unit, for the summary.
#' @param workers Threads: 0 (the default) for every core.
#' @return A list of class \code{lumbo_sweep}: \code{table} (a data frame,
#'   one row per setting: the \code{--table} file), \code{recommendation}
#'   (\code{linear}, \code{members} (rows of \code{table}), \code{folds},
#'   \code{median_rms}, \code{linear_rms}, \code{explanation}, ...),
#'   \code{ages} (a data frame: \code{depth}, the recommended \code{age},
#'   \code{linear_age}), \code{spread} (the min, median and max age over the
#'   unflagged settings: sensitivity to the settings, not a confidence
#'   interval), \code{summary}, \code{model_warning}.
#' @examples
#' \donttest{
#' ex <- lumbo_example()
#' tm <- read.table(ex$tmodel)[1:5, ]
#' s <- lumbo_sweep(ex$data, ex$target, tm, grid = "band=0.5-2;window=1,5;method=euclide")
#' s$table
#' s$summary
#' }
#' @export
lumbo_sweep <- function(data, target, tmodel, grid = NULL, data_columns = NULL, target_columns = NULL,
                        tmodel_columns = NULL, interval = NULL, matrices = NULL, invert = NULL, detrend = NULL,
                        taner = NULL, unit = "kyr", workers = 0) {
  call <- match.call()
  inputs <- .lumbo_inputs(data, target, tmodel, data_columns = data_columns, target_columns = target_columns,
                          tmodel_columns = tmodel_columns, call = call)
  settings <- .lumbo_settings(interval = interval, matrices = matrices, invert = invert, detrend = detrend,
                              taner = taner)
  if (!is.null(grid) && (!is.character(grid) || length(grid) != 1)) {
    .lumbo_usage("grid takes one text, as --grid does", call)
  }
  workers <- .lumbo_whole(workers, "workers", 0, 256, call)
  r <- .lumbo_result(engine_sweep(inputs, settings, grid, workers, as.character(unit)), call)
  structure(class = "lumbo_sweep",
            list(table = utils::read.csv(text = r$table_csv, check.names = FALSE, stringsAsFactors = FALSE),
                 recommendation = r$recommendation, ages = as.data.frame(r$ages),
                 spread = as.data.frame(r$spread[-1]), summary = r$summary, model_warning = r$model_warning,
                 table_csv = r$table_csv))
}

#' @export
print.lumbo_sweep <- function(x, ...) {
  cat("Lumbo settings sweep:", nrow(x$table), "settings\n")
  cat(x$summary, "\n")
  invisible(x)
}
