#pragma once
// The corpus of real records with published ages (bench/corpus/): one folder
// per record with its case.txt (`key = value`: name, target, invert,
// spacings, unit, proxy), data.txt (depth value), ages.txt (depth, published
// age: the truth, linear between its points), ties_<spacing>.txt (depth age)
// and PROVENANCE.md; split.tsv says which half each record belongs to
// (header `record<TAB>half`, then `<folder><TAB>tuning|validation`). Every
// method judged on a case is given only the data, the target and the tie
// points; the published ages stay in the record.
#include <stdexcept>
#include <string>
#include <vector>

#include "real_records.h"

namespace lumbo::bench {

// A corpus file that cannot be read or a field that makes no sense: the
// message names the file and the field.
class CorpusError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CorpusEntry {
    std::string folder;  // under bench/corpus/
    std::string half;    // "tuning" or "validation"
};

// The split, in the file's order; empty when the corpus is not there.
std::vector<CorpusEntry> ReadCorpusSplit(const std::string& root);

struct CorpusCase {
    std::string name;
    std::string target;  // as case.txt names it
    bool invert = false;
    std::vector<double> spacings;
};

CorpusCase ReadCorpusCase(const std::string& root, const std::string& folder);

// One case of a record: its data, target and the tie points at `spacing`,
// inverted as case.txt says, the truth from ages.txt.
RealRecord LoadCorpusRecord(const std::string& root, const std::string& folder, double spacing);

}  // namespace lumbo::bench
