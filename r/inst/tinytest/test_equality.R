# The R functions against lumbo-cli on the same files: the example set Ex0
# (DSDP Site 607 to LR04) and ODP Site 926 to La2004 precession (Ex1).
# lumbo-cli and the sources come from the project's build (LUMBO_CLI and
# LUMBO_SOURCE_DIR, set by its test); elsewhere these tests are skipped.
library(lumbo)
cli <- Sys.getenv("LUMBO_CLI")
resources <- file.path(Sys.getenv("LUMBO_SOURCE_DIR"), "resources")
if (!nzchar(cli) || !file.exists(cli) || !dir.exists(resources)) {
  exit_file("LUMBO_CLI and LUMBO_SOURCE_DIR do not name lumbo-cli and the sources")
}

run_cli <- function(...) {
  status <- system2(cli, c(...), stdout = FALSE, stderr = FALSE)
  if (status != 0) stop("lumbo-cli ", paste(c(...), collapse = " "), " failed with status ", status)
}
bytes <- function(file) readBin(file, "raw", file.size(file))
files <- function(set) file.path(resources, paste0(c("data_", "target_", "tmodel_"), set, ".txt"))

sets <- list(ex0 = list(files = files("ex0"), posterior = c("--all"), submodel = NULL),
             ex1 = list(files = files("ex1"), posterior = c("--submodel", "5"), submodel = 5))

for (name in names(sets)) {
  set <- sets[[name]]
  f <- set$files

  # Every sub-model aligned: the ages R holds, written back, are the
  # command line's result file byte for byte.
  cli_result <- tempfile(fileext = ".txt")
  run_cli("align", f, "--all", "-o", cli_result)
  ages <- lumbo_align(f[1], f[2], f[3])
  r_result <- tempfile(fileext = ".txt")
  lumbo_write_result(ages, r_result)
  expect_identical(bytes(r_result), bytes(cli_result), info = paste(name, "align"))
  expect_equal(length(attr(ages, "aligned")), nrow(read.table(f[3])) - 1, info = name)

  # The posterior with the same seed: the same intervals (bytes), median
  # ages (the -o file) and ensemble. R's own reading of decimal text is not
  # exactly rounded (a number in a few thousand comes out one unit in the
  # last place off), so the ensemble read back from the CLI's file is
  # compared within that.
  intervals <- tempfile(fileext = ".csv")
  ensemble <- tempfile(fileext = ".csv")
  medians <- tempfile(fileext = ".txt")
  run_cli("posterior", f, set$posterior, "--samples", "60", "--seed", "7", "--paths", "20",
          "--intervals", intervals, "--ensemble", ensemble, "-o", medians)
  p <- lumbo_posterior(f[1], f[2], f[3], submodel = set$submodel, samples = 60, seed = 7, paths = 20)
  expect_identical(charToRaw(p$intervals_csv), bytes(intervals), info = paste(name, "intervals"))
  r_medians <- tempfile(fileext = ".txt")
  lumbo_write_result(p, r_medians)
  expect_identical(bytes(r_medians), bytes(medians), info = paste(name, "posterior -o"))
  from_cli <- as.matrix(read.csv(ensemble, check.names = FALSE))
  expect_equal(unname(p$ensemble), unname(from_cli[, -1]), tolerance = 1e-14, info = paste(name, "ensemble"))
  expect_equal(p$intervals$depth, from_cli[, 1], tolerance = 1e-14)
  expect_equal(dim(p$ensemble), c(nrow(p$intervals), 20L))
}

# Numbers from R take the path of a file's text: a setting given as a double
# is its shortest text, so min_rate = 0.01 is --min-rate 0.01.
f <- sets$ex0$files
cli_result <- tempfile(fileext = ".txt")
run_cli("align", f, "--submodel", "4", "--min-rate", "0.01", "--max-rate", "0.1", "--window", "5",
        "--method", "correlation", "-o", cli_result)
ages <- lumbo_align(f[1], f[2], f[3], submodel = 4, min_rate = 0.01, max_rate = 0.1, window = 5,
                    method = "correlation")
r_result <- tempfile(fileext = ".txt")
lumbo_write_result(ages, r_result)
expect_identical(bytes(r_result), bytes(cli_result))
