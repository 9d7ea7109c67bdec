# Tables as archives hand them out, and ages at depths, against lumbo-cli.
library(lumbo)
cli <- Sys.getenv("LUMBO_CLI")
source_dir <- Sys.getenv("LUMBO_SOURCE_DIR")
if (!nzchar(cli) || !file.exists(cli) || !dir.exists(file.path(source_dir, "tests", "data"))) {
  exit_file("LUMBO_CLI and LUMBO_SOURCE_DIR do not name lumbo-cli and the sources")
}
fixtures <- file.path(source_dir, "tests", "data")

# PANGAEA and NOAA layouts: the rows lumbo-cli import keeps, with its notes.
cases <- list(list(file = "pangaea_style_607.tab", columns = c(1, 3)),
              list(file = "noaa_style_607.txt", columns = c("depth_m", "d18O")))
for (case in cases) {
  file <- file.path(fixtures, case$file)
  out <- tempfile(fileext = ".txt")
  status <- system2(cli, c("import", file, "--columns", paste(case$columns, collapse = ","), "-o", out),
                    stdout = FALSE, stderr = FALSE)
  expect_equal(status, 0L, info = case$file)
  imported <- lumbo_import(file, columns = case$columns)
  from_cli <- read.table(out)
  expect_equal(unname(as.matrix(imported)), unname(as.matrix(from_cli)), tolerance = 1e-14, info = case$file)
  expect_true(attr(imported, "rows_dropped") > 0, info = case$file)
  expect_true(any(grepl("merged", attr(imported, "notes"))), info = case$file)
}

# Ages at depths: the same CSV as lumbo-cli ages, but for the line naming
# the command.
f <- file.path(source_dir, "resources", c("data_ex0.txt", "target_ex0.txt", "tmodel_ex0.txt"))
result <- tempfile(fileext = ".txt")
lumbo_write_result(lumbo_align(f[1], f[2], f[3]), result)
depths <- tempfile(fileext = ".txt")
writeLines(c("depth", "0.5", "10", "55.5", "300"), depths)
out <- tempfile(fileext = ".csv")
expect_equal(system2(cli, c("ages", result, "--at", depths, "-o", out), stdout = FALSE, stderr = FALSE), 0L)
at <- lumbo_ages_at(result, depths)
not_command <- function(lines) lines[!grepl("^# command:", lines)]
expect_identical(not_command(strsplit(attr(at, "csv"), "\n")[[1]]), not_command(readLines(out)))
expect_true(is.na(at$age[1]) && is.na(at$age[4]))

# A vector with NA keeps its place; a model from a data frame and a
# posterior's intervals read at the same depths.
ages <- lumbo_align(f[1], f[2], f[3], submodel = 3)
at <- lumbo_ages_at(ages, c(12, NA, 14))
expect_equal(nrow(at), 3L)
expect_true(is.na(at$age[2]) && !anyNA(at$age[c(1, 3)]))
p <- lumbo_posterior(f[1], f[2], f[3], submodel = 3, samples = 40)
at <- lumbo_ages_at(p, p$intervals$depth[c(5, 10)], intervals = p)
expect_equal(at$age_median, p$intervals$age_median[c(5, 10)])
expect_equal(at$`age_p97.5`, p$intervals$`age_p97.5`[c(5, 10)])
