/*
 * Reads the benchmark corpus in three steps. ReadCorpusSplit lists each folder and its half from
 * split.tsv. ReadCorpusCase parses one folder's case.txt into a CorpusCase. LoadCorpusRecord
 * combines that case with the folder's ages and ties files and loads data, target and tie points
 * through the program's own readers (ReadData, ReadTarget, ReadTimeModel) into a fresh
 * WorkingState and MemoryView, so the snapshot holds what the engine would get, while the
 * published ages go only into the record's truth. A corpus file that cannot be read or a field
 * that makes no sense raises CorpusError naming it; only a missing split.tsv is taken quietly, as
 * an empty corpus.
 */
#include "corpus_records.h"

#include <fstream>
#include <map>
#include <sstream>

#include "core/memory_view.h"
#include "core/series_readers.h"
#include "core/time_model.h"
#include "prep/preprocessing.h"

namespace lumbo::bench {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF line endings parse
// like the rest; a line of blanks only gives "".
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string CorpusDir(const std::string& root) { return root + "/bench/corpus/"; }

// Uses the stream's default formatting (six significant digits, no trailing zeros), so 250.0 gives
// "250" and 0.5 gives "0.5"; the ties file must be named the same way, e.g. ties_250.txt.
std::string SpacingText(double spacing) {
    std::ostringstream out;
    out << spacing;
    return out.str();
}

// Keeps each line whose first two fields parse as numbers and skips the others (headers, comments,
// blanks) without a word; requiring two kept lines also guarantees the front() and back() that
// LoadCorpusRecord reads.
std::vector<std::pair<double, double>> ReadPairs(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw CorpusError("cannot read " + file);
    std::vector<std::pair<double, double>> pairs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        double a, b;
        if (fields >> a >> b) pairs.emplace_back(a, b);
    }
    if (pairs.size() < 2) throw CorpusError(file + ": fewer than two (depth, value) lines");
    return pairs;
}

// The target file a case names.
std::string TargetFile(const std::string& root, const std::string& folder, const std::string& target) {
    // Known target names map to files under resources/; "file:<name>" means a file in the case's
    // own folder, e.g. "file:t.txt" gives bench/corpus/<folder>/t.txt, while a bare "file:" falls
    // through to the error.
    const std::string res = root + "/resources/";
    if (target == "LR04") return res + "target_ex0.txt";
    if (target == "La2004prec") return res + "target_ex1.txt";
    if (target == "La2004ecc" || target == "La2004obl" || target == "La2011ecc") return res + target + ".txt";
    if (target.rfind("file:", 0) == 0 && target.size() > 5) return CorpusDir(root) + folder + "/" + target.substr(5);
    throw CorpusError(folder + "/case.txt: target \"" + target +
                      "\" is none of LR04, La2004prec, La2004ecc, La2004obl, La2011ecc, file:<name>");
}

}  // namespace

std::vector<CorpusEntry> ReadCorpusSplit(const std::string& root) {
    std::vector<CorpusEntry> out;
    std::ifstream in(CorpusDir(root) + "split.tsv");
    // No split.tsv means no corpus: the empty list lets the caller fall back instead of failing.
    if (!in) return out;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty()) continue;
        // The first non-blank line is taken as the header and skipped whatever it says.
        if (header) {
            header = false;
            continue;
        }
        std::istringstream fields(line);
        CorpusEntry e;
        // Columns after the second are ignored; a line with one field leaves half empty, which the
        // check below rejects.
        fields >> e.folder >> e.half;
        if (e.half != "tuning" && e.half != "validation") {
            throw CorpusError("split.tsv: half \"" + e.half + "\" of " + e.folder + " is neither tuning nor validation");
        }
        out.push_back(e);
    }
    return out;
}

CorpusCase ReadCorpusCase(const std::string& root, const std::string& folder) {
    const std::string file = CorpusDir(root) + folder + "/case.txt";
    std::ifstream in(file);
    if (!in) throw CorpusError("cannot read " + file);
    std::map<std::string, std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        // Lines without '=', blank lines and lines starting with '#' are skipped; a key given
        // twice keeps its last value.
        if (eq == std::string::npos || Trim(line).empty() || Trim(line)[0] == '#') continue;
        keys[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
    }
    CorpusCase c;
    c.name = keys.count("name") ? keys["name"] : folder;
    if (!keys.count("target")) throw CorpusError(folder + "/case.txt: no target");
    c.target = keys["target"];
    // invert defaults to "no"; the match is exact, so "Yes" is rejected.
    const std::string invert = keys.count("invert") ? keys["invert"] : "no";
    if (invert != "yes" && invert != "no") throw CorpusError(folder + "/case.txt: invert \"" + invert + "\" is not yes or no");
    c.invert = invert == "yes";
    // operator[] inserts an empty value when spacings is absent, so that case ends in the "no
    // spacings" error below.
    std::istringstream spacings(keys["spacings"]);
    std::string word;
    while (spacings >> word) {
        try {
            size_t used = 0;
            const double s = std::stod(word, &used);
            // stod accepts a numeric prefix, so comparing used with the word's length catches
            // "250kyr"; !(s > 0) rejects NaN as well as zero and negatives, and every exception
            // here becomes a CorpusError.
            if (used != word.size() || !(s > 0)) throw std::invalid_argument(word);
            c.spacings.push_back(s);
        } catch (const std::exception&) {
            throw CorpusError(folder + "/case.txt: spacings: \"" + word + "\" is not a positive number");
        }
    }
    if (c.spacings.empty()) throw CorpusError(folder + "/case.txt: no spacings");
    return c;
}

RealRecord LoadCorpusRecord(const std::string& root, const std::string& folder, double spacing) {
    const CorpusCase c = ReadCorpusCase(root, folder);
    const std::string dir = CorpusDir(root) + folder + "/";
    const std::string ties = dir + "ties_" + SpacingText(spacing) + ".txt";
    const auto knots = ReadPairs(dir + "ages.txt");
    const auto tiePoints = ReadPairs(ties);

    RealRecord record;
    record.name = c.name;
    record.spacing = spacing;
    // First and last tie depths are taken in file order, as ReadPairs does not sort; they bound
    // the samples that are scored later.
    record.tiePoints = static_cast<int>(tiePoints.size());
    record.firstTie = tiePoints.front().first;
    record.lastTie = tiePoints.back().first;
    std::vector<double> x, y;
    for (const auto& k : knots) {
        x.push_back(k.first);
        y.push_back(k.second);
    }
    record.truth.Build(x, y);

    // A fresh state per record so nothing carries over between cases; the time model is read after
    // data and target.
    WorkingState state;
    InitialiseWorkingState(state);
    MemoryView view;
    if (!ReadData(state, view, dir + "data.txt")) throw CorpusError("cannot load " + dir + "data.txt");
    if (!ReadTarget(state, view, TargetFile(root, folder, c.target))) throw CorpusError("cannot load the target of " + folder);
    if (!ReadTimeModel(state, view, ties)) throw CorpusError("cannot load " + ties);
    // InvertSeries acts on the series picked in the SeriesChoice control, so index 0 is selected
    // first.
    if (c.invert) {
        view.SetSelectedIndex(Control::SeriesChoice, 0);
        InvertSeries(state, view);
    }
    // Taken after every load and the inversion, so the snapshot holds data, target and ties but
    // not ages.txt.
    record.snapshot = TakeSnapshot(state, view);
    return record;
}

}  // namespace lumbo::bench
