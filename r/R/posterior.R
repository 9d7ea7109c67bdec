#' The age posterior: median ages, calibrated intervals and an ensemble
#'
#' Samples the ages every path through the alignment's lattice could give,
#' each weighed by how well it matches the target, as \code{lumbo-cli
#' posterior} does: the hyperparameters are chosen from the data and the tie
#' points, \code{samples} paths are drawn with \code{seed}, and the intervals
#' are calibrated by leaving interior tie points out (they are widened when
#' the left-out ages fall outside them too often). The same inputs, settings
#' and seed give the same numbers as the command line, whatever the number of
#' \code{workers}.
#'
#' @inheritParams lumbo_align
#' @param submodel \code{NULL} (the default) samples every sub-model; a
#'   number samples that sub-model only.
#' @param samples The number of paths drawn (1 to 1e6).
#' @param seed The seed of the draws: a whole number, or its digits as a
#'   string for seeds beyond \eqn{2^{53}}.
#' @param paths The number of ensemble members (columns of
#'   \code{ensemble}) kept, at most \code{samples}; \code{NULL} keeps every
#'   path drawn.
#' @param workers Threads: 0 (the default) for every core.
#'
#' @details The settings are those of \code{\link{lumbo_align}}; elasticity
#'   and the matrices' keeping have no meaning in the posterior (every run
#'   length the rate band allows is weighed by the rate prior) and are not
#'   taken. A long run stops at Esc or Ctrl+C within a fraction of a second.
#'
#' @return A list of class \code{lumbo_posterior}:
#'   \describe{
#'     \item{\code{intervals}}{a data frame, one row per data sample the
#'       posterior covers, in depth order: \code{depth}, \code{age_median},
#'       \code{age_p2.5}, \code{age_p16}, \code{age_p84}, \code{age_p97.5}
#'       (calibrated quantiles of the age), \code{rate_median},
#'       \code{rate_p2.5}, \code{rate_p97.5} (sedimentation rate, depth units
#'       per target unit), \code{raw_age_p2.5}, \code{raw_age_p97.5} (before
#'       the calibration), \code{row} (the data sample, from 1) and
#'       \code{sub_model}. Its first nine columns are the \code{--intervals}
#'       file of the command line.}
#'     \item{\code{ensemble}}{a depth x path matrix of calibrated ages: row
#'       \code{i} is \code{intervals$depth[i]}, column \code{k} the
#'       \code{k}-th path drawn (the \code{--ensemble} file).}
#'     \item{\code{hyperparameters}}{\code{scale}, \code{width},
#'       \code{hiatus} (\code{NA} without hiatuses), \code{description},
#'       \code{tries} and \code{search_coarsening} of the search.}
#'     \item{\code{calibration}}{\code{widening_factor}, \code{folds_used},
#'       \code{median_abs_z} and \code{folds}, a data frame of the tie points
#'       left out with their raw posterior and z-score.}
#'     \item{\code{mean_width_95}}{the mean width of the calibrated 95 \%
#'       intervals.}
#'     \item{\code{suggestion}}{where a new tie point would help most (the
#'       widest calibrated 95 \% interval): \code{depth}, \code{width_95},
#'       \code{row}; an empty list when there is none.}
#'     \item{\code{result}}{the result table with the median ages (a data
#'       frame as \code{\link{lumbo_align}} gives, the \code{-o} file).}
#'     \item{\code{sampled}, \code{refusals}, \code{notes},
#'       \code{model_warning}, \code{tie_points}}{the sub-models sampled,
#'       those refused (a data frame), what loading noted, the whole model's
#'       advice and the time model.}
#'     \item{\code{samples}, \code{seed}, \code{paths}}{as drawn.}
#'   }
#'   \code{lumbo_refused} when no sub-model could be sampled, with each
#'   sub-model's reason in \code{e$refusals}.
#' @seealso \code{\link{plot.lumbo_posterior}} (the age-depth model with its
#'   band), \code{\link{lumbo_ages_at}} (the intervals at any depths).
#' @examples
#' ex <- lumbo_example()
#' p <- lumbo_posterior(ex$data, ex$target, ex$tmodel, submodel = 3, samples = 100)
#' head(p$intervals)
#' dim(p$ensemble)
#' p$hyperparameters$description
#' plot(p)
#' @export
lumbo_posterior <- function(data = NULL, target = NULL, tmodel = NULL, project = NULL, params = NULL,
                            submodel = NULL, samples = 1000, seed = 1, paths = NULL, workers = 0,
                            data_columns = NULL, target_columns = NULL, tmodel_columns = NULL,
                            interval = NULL, min_rate = NULL, max_rate = NULL, rate_band = NULL, window = NULL,
                            method = NULL, hiatuses = NULL, invert = NULL, detrend = NULL, taner = NULL) {
  call <- match.call()
  inputs <- .lumbo_inputs(data, target, tmodel, project, params, data_columns, target_columns,
                          tmodel_columns, call)
  settings <- .lumbo_settings(interval = interval, min_rate = min_rate, max_rate = max_rate,
                              rate_band = rate_band, window = window, method = method, hiatuses = hiatuses,
                              invert = invert, detrend = detrend, taner = taner)
  k <- .lumbo_submodel(submodel, call)
  samples <- .lumbo_whole(samples, "samples", 1, 1e6, call)
  members <- if (is.null(paths)) 0L else .lumbo_whole(paths, "paths", 1, samples, call)
  workers <- .lumbo_whole(workers, "workers", 0, 256, call)
  seed_text <- if (is.character(seed) && length(seed) == 1 && grepl("^[0-9]+$", seed)) {
    seed
  } else {
    if (!is.numeric(seed) || length(seed) != 1 || is.na(seed) || seed != round(seed) || seed < 0 ||
        seed > 2^53) {
      .lumbo_usage(paste0("seed takes a whole number from 0 (digits as a string beyond 2^53), not ",
                          deparse(seed)), call)
    }
    format(seed, scientific = FALSE)
  }
  r <- .lumbo_result(engine_posterior(inputs, settings, k == 0L, k, samples, seed_text, members, workers), call)
  intervals <- as.data.frame(r$quantiles, check.names = FALSE)
  ensemble <- r$ensemble
  colnames(ensemble) <- paste0("path_", seq_len(ncol(ensemble)))
  table <- r$table
  result <- data.frame(depth = table[, 1], age = table[, 2], data_value = table[, 3], target_value = table[, 4])
  calibration <- r$calibration
  calibration$folds <- as.data.frame(calibration$folds, check.names = FALSE, stringsAsFactors = FALSE)
  structure(class = "lumbo_posterior",
            list(intervals = intervals, ensemble = ensemble, hyperparameters = r$hyperparameters,
                 calibration = calibration, mean_width_95 = r$mean_width_95, suggestion = r$suggestion,
                 result = result, sampled = r$sampled,
                 refusals = as.data.frame(r$refusals, stringsAsFactors = FALSE), notes = r$notes,
                 model_warning = r$model_warning, tie_points = as.data.frame(r$tie_points),
                 samples = samples, seed = seed_text, paths = r$paths, intervals_csv = r$intervals_csv))
}

#' @export
print.lumbo_posterior <- function(x, ...) {
  cat("Lumbo age posterior:", nrow(x$intervals), "data samples,", x$paths, "paths (seed", x$seed, ")\n")
  cat("Sub-models sampled:", if (length(x$sampled)) paste(range(x$sampled), collapse = " to ") else "none",
      "of", nrow(x$tie_points) - 1, "\n")
  cat("Hyperparameters:", x$hyperparameters$description, "\n")
  cat("Calibration: 95 % intervals widened", format(x$calibration$widening_factor, digits = 3),
      "times over", x$calibration$folds_used, "left-out tie points\n")
  cat("Mean width of the 95 % intervals:", format(x$mean_width_95, digits = 4), "\n")
  if (length(x$suggestion)) {
    cat("Widest interval (a tie point would help most): depth", format(x$suggestion$depth, digits = 6), "\n")
  }
  if (nzchar(x$model_warning)) cat("Warning: the whole model:", x$model_warning, "\n")
  invisible(x)
}
