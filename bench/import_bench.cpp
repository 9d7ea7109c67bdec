// The table import against the plain two-column reader on the same file
// (La2011 eccentricity, 100,000 rows), and on an archive-shaped copy of it
// (a "/* ... */" block, a header line, three tab-separated columns, missing
// values, unsorted and repeated rows) made once in a temporary folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "core/series_file.h"
#include "io/table_import.h"

namespace {

const std::string kLa2011 = std::string(LUMBO_SOURCE_DIR) + "/resources/La2011ecc.txt";

// La2011 as an archive might hand it out; the rows of every 97th age are
// written twice, every 101st row has no value, and each block of 1000 rows
// comes in reverse.
// The file, removed when the benchmark ends.
struct TemporaryFile {
    std::string name;
    ~TemporaryFile() { std::remove(name.c_str()); }
};

TemporaryFile WriteArchiveShaped() {
    char name[] = "/tmp/lumbo_la2011_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    std::ifstream in(kLa2011);
    std::vector<std::pair<std::string, std::string>> rows;
    std::string a, b;
    while (in >> a >> b) rows.emplace_back(a, b);
    std::ofstream out(name);
    out << "/* DATA DESCRIPTION:\nCitation:\tbenchmark copy of La2011 eccentricity\n*/\n"
        << "Age [ka]\tEccentricity\tComment\n";
    for (size_t block = 0; block < rows.size(); block += 1000) {
        for (size_t k = std::min(rows.size(), block + 1000); k-- > block;) {
            const bool missing = k % 101 == 0;
            out << rows[k].first << '\t' << (missing ? "" : rows[k].second) << "\tok\n";
            if (k % 97 == 0) out << rows[k].first << '\t' << rows[k].second << "\trepeat\n";
        }
    }
    return TemporaryFile{name};
}

const std::string& ArchiveShaped() {
    static const TemporaryFile file = WriteArchiveShaped();
    return file.name;
}

void BM_PlainReader(benchmark::State& state) {
    for (auto _ : state) {
        lumbo::SeriesFile file = lumbo::ReadSeriesFile(kLa2011);
        benchmark::DoNotOptimize(file.values.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}

void Import(benchmark::State& state, const std::string& file) {
    for (auto _ : state) {
        lumbo::ImportedSeries s = lumbo::ImportSeries(file, lumbo::SeriesImportRequest{});
        benchmark::DoNotOptimize(s.series.values.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
}
void BM_TableImport(benchmark::State& state) { Import(state, kLa2011); }
void BM_TableImportArchiveShaped(benchmark::State& state) { Import(state, ArchiveShaped()); }

BENCHMARK(BM_PlainReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableImport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableImportArchiveShaped)->Unit(benchmark::kMillisecond);

}  // namespace
