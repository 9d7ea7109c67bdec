# Base graphics: the age-depth model, and its age minus the tie points'
# linear ages, where a band of a few ka is readable at the scale of a core.

.lumbo_linear <- function(tie_points, depth) {
  stats::approx(tie_points$depth, tie_points$age, xout = depth, ties = "ordered")$y
}

# One polygon per run of consecutive rows of a sub-model, so that the band
# does not bridge a sub-model that was not sampled.
.lumbo_band <- function(depth, lo, hi, groups, col) {
  for (g in unique(groups)) {
    i <- which(groups == g)
    graphics::polygon(c(depth[i], rev(depth[i])), c(lo[i], rev(hi[i])), col = col, border = NA)
  }
}

#' Plot an age posterior: the age-depth model with its band
#'
#' \code{type = "age"} draws age against depth: the calibrated 95 \% band,
#' the 68 \% band inside it, a few paths of the ensemble, the median and the
#' tie points. \code{type = "age_minus_linear"} draws the same less the tie
#' points' linear ages, which shows a band of a few ka over a core of
#' millions of years.
#'
#' @param x A \code{lumbo_posterior}.
#' @param type \code{"age"} or \code{"age_minus_linear"}.
#' @param paths How many paths of the ensemble to draw (0 for none).
#' @param col The band's colour.
#' @param xlab,ylab,main Axis titles and title.
#' @param legend Whether to draw the legend.
#' @param ... Passed to \code{\link[graphics]{plot.default}}.
#' @return \code{x}, invisibly.
#' @examples
#' ex <- lumbo_example()
#' p <- lumbo_posterior(ex$data, ex$target, ex$tmodel, submodel = 3, samples = 100)
#' plot(p)
#' plot(p, type = "age_minus_linear", paths = 3)
#' @export
plot.lumbo_posterior <- function(x, type = c("age", "age_minus_linear"), paths = 5, col = "steelblue",
                                 xlab = "Depth", ylab = NULL, main = NULL, legend = TRUE, ...) {
  type <- match.arg(type)
  q <- x$intervals
  shift <- if (type == "age") 0 else .lumbo_linear(x$tie_points, q$depth)
  ties <- x$tie_points
  # A tie point's age less its own linear age is 0.
  tie_y <- if (type == "age") ties$age else 0 * ties$age
  k <- min(paths, ncol(x$ensemble))
  ensemble <- if (k > 0) x$ensemble[, seq_len(k), drop = FALSE] - shift else NULL
  if (is.null(ylab)) ylab <- if (type == "age") "Age" else "Age minus linear age between tie points"
  if (is.null(main)) main <- if (type == "age") "Age posterior" else "Age posterior less linear ages"
  y <- c(q$`age_p2.5` - shift, q$`age_p97.5` - shift)
  inside <- ties$depth >= min(q$depth) & ties$depth <= max(q$depth)
  if (type == "age") y <- c(y, ties$age[inside])
  graphics::plot(range(q$depth), range(y, finite = TRUE), type = "n", xlab = xlab, ylab = ylab, main = main, ...)
  .lumbo_band(q$depth, q$`age_p2.5` - shift, q$`age_p97.5` - shift, q$sub_model,
              grDevices::adjustcolor(col, alpha.f = 0.25))
  .lumbo_band(q$depth, q$age_p16 - shift, q$age_p84 - shift, q$sub_model,
              grDevices::adjustcolor(col, alpha.f = 0.35))
  if (!is.null(ensemble)) graphics::matlines(q$depth, ensemble, lty = 1, lwd = 0.6, col = "grey35")
  graphics::lines(q$depth, q$age_median - shift, lwd = 1.6, col = "black")
  graphics::points(ties$depth[inside], tie_y[inside], pch = 19, col = "firebrick", cex = 0.8)
  if (type != "age") graphics::abline(h = 0, col = "grey50", lty = 2)
  if (legend) {
    graphics::legend("topleft", bty = "n", cex = 0.8,
                     legend = c("95 % interval (calibrated)", "68 % interval", if (k > 0) paste(k, "paths"),
                                "median", "tie points"),
                     fill = c(grDevices::adjustcolor(col, 0.25), grDevices::adjustcolor(col, 0.5),
                              if (k > 0) NA, NA, NA),
                     border = c(NA, NA, if (k > 0) NA, NA, NA),
                     lty = c(NA, NA, if (k > 0) 1, 1, NA), pch = c(NA, NA, if (k > 0) NA, NA, 19),
                     col = c(NA, NA, if (k > 0) "grey35", "black", "firebrick"))
  }
  invisible(x)
}

#' Plot an alignment: the age-depth model
#'
#' \code{type = "age"} draws the ages the alignment gave against depth, with
#' the tie points and the linear ages between them; \code{type =
#' "age_minus_linear"} draws the ages less those linear ages.
#'
#' @param x A \code{lumbo_alignment} (from \code{\link{lumbo_align}}).
#' @inheritParams plot.lumbo_posterior
#' @param col The colour of the ages.
#' @return \code{x}, invisibly.
#' @examples
#' ex <- lumbo_example()
#' ages <- lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 3)
#' plot(ages)
#' @export
plot.lumbo_alignment <- function(x, type = c("age", "age_minus_linear"), col = "black", xlab = "Depth",
                                 ylab = NULL, main = NULL, legend = TRUE, ...) {
  type <- match.arg(type)
  ties <- attr(x, "tie_points")
  rows <- x[is.finite(x$age), , drop = FALSE]
  linear <- .lumbo_linear(ties, rows$depth)
  shift <- if (type == "age") 0 else linear
  if (is.null(ylab)) ylab <- if (type == "age") "Age" else "Age minus linear age between tie points"
  if (is.null(main)) main <- if (type == "age") "Alignment" else "Alignment less linear ages"
  graphics::plot(rows$depth, rows$age - shift, type = "l", col = col, xlab = xlab, ylab = ylab, main = main, ...)
  if (type == "age") {
    graphics::lines(rows$depth, linear, col = "grey60")
    graphics::points(ties$depth, ties$age, pch = 19, col = "firebrick", cex = 0.8)
  } else {
    graphics::abline(h = 0, col = "grey60")
    graphics::points(ties$depth, 0 * ties$age, pch = 19, col = "firebrick", cex = 0.8)
  }
  if (legend) {
    graphics::legend("topleft", bty = "n", cex = 0.8, legend = c("alignment", "linear", "tie points"),
                     lty = c(1, 1, NA), pch = c(NA, NA, 19), col = c(col, "grey60", "firebrick"))
  }
  invisible(x)
}
