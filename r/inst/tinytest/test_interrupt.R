# Esc / Ctrl+C: a long posterior or sweep stops at the interrupt, R's own
# interrupt condition is signalled, and the session goes on. Each run goes
# in an Rscript of its own, interrupted as a terminal would (SIGINT).
library(lumbo)
if (.Platform$OS.type != "unix") exit_file("SIGINT is for unix")
rscript <- file.path(R.home("bin"), "Rscript")

interrupted_run <- function(call_text) {
  pid_file <- tempfile()
  out_file <- tempfile()
  script <- tempfile(fileext = ".R")
  writeLines(c("library(lumbo)",
               "ex <- lumbo_example()",
               sprintf("writeLines(as.character(Sys.getpid()), %s)", deparse(pid_file)),
               sprintf("r <- tryCatch({ %s; 'finished' }, interrupt = function(e) 'interrupted')", call_text),
               "ages <- lumbo_align(ex$data, ex$target, ex$tmodel, submodel = 2)",
               sprintf("writeLines(c(r, nrow(ages)), %s)", deparse(out_file))), script)
  system2(rscript, c("--vanilla", script), wait = FALSE, stdout = FALSE, stderr = FALSE)
  for (i in 1:600) if (file.exists(pid_file) && length(readLines(pid_file)) == 1) break else Sys.sleep(0.1)
  Sys.sleep(1.5)
  tools::pskill(as.integer(readLines(pid_file)), tools::SIGINT)
  for (i in 1:1200) if (file.exists(out_file) && length(readLines(out_file)) == 2) break else Sys.sleep(0.1)
  if (file.exists(out_file)) readLines(out_file) else "no answer"
}

# Each run would take minutes (the sweep at its default interval takes about a
# second with lean matrices, so it is given a finer one); interrupted, it ends
# and R aligns again.
runs <- c(posterior = "lumbo_posterior(ex$data, ex$target, ex$tmodel, samples = 20000, paths = 1)",
          sweep = "lumbo_sweep(ex$data, ex$target, ex$tmodel, interval = 0.02)")
for (name in names(runs)) {
  expect_identical(interrupted_run(runs[[name]]), c("interrupted", "1250"), info = name)
}
