# The package's version is the engine's, which CMake writes from project().
library(lumbo)
expect_identical(as.character(utils::packageVersion("lumbo")), lumbo_version())
