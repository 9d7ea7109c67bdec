#pragma once
// Cuts a stream of bytes into the records of a text file, one at a time: a
// line feed, a carriage return, or a carriage return and a line feed end a
// record; a line end right before the end does not open a further record.
#include <cstddef>
#include <functional>
#include <string>

namespace lumbo {

class RecordReader {
public:
    // `read` fills up to `size` bytes of `buffer` and returns how many it
    // gave, 0 at the end (it may throw to report a read error).
    using Source = std::function<size_t(char* buffer, size_t size)>;

    RecordReader(Source read, size_t maxLength);

    // The next record into `record`; false when there is none left. A record
    // longer than maxLength stops the reading there: `record` then holds its
    // first maxLength characters and TooLong() is true.
    bool Next(std::string& record);
    bool TooLong() const { return tooLong_; }

private:
    bool Fill();

    Source read_;
    size_t maxLength_;
    std::string buffer_;
    size_t pos_ = 0, end_ = 0;
    bool atEnd_ = false;
    bool tooLong_ = false;
};

}  // namespace lumbo
