/*
 * Reads its source in 64 KB chunks into one buffer and scans for line ends, with pos_ and end_
 * marking the unread part of the current chunk. Once Fill has seen 0, it never calls the source
 * again.
 */
#include "core/record_reader.h"

#include <utility>

namespace lumbo {

namespace {
constexpr size_t kChunk = 1 << 16;
}  // namespace

RecordReader::RecordReader(Source read, size_t maxLength) : read_(std::move(read)), maxLength_(maxLength) {
    buffer_.resize(kChunk);
}

bool RecordReader::Fill() {
    if (atEnd_) return false;
    pos_ = 0;
    end_ = read_(&buffer_[0], buffer_.size());
    if (end_ == 0) atEnd_ = true;
    return end_ > 0;
}

bool RecordReader::Next(std::string& record) {
    record.clear();
    if (tooLong_) return false;
    bool started = false;
    for (;;) {
        // started stays false only when the stream ends before any byte of a new record, so a
        // final line end yields no empty record.
        if (pos_ == end_ && !Fill()) return started;
        started = true;
        const char* data = buffer_.data();
        size_t i = pos_;
        while (i < end_ && data[i] != '\n' && data[i] != '\r') ++i;
        if (record.size() + (i - pos_) > maxLength_) {
            record.append(data + pos_, maxLength_ - record.size());
            // Latched, so every later Next returns false.
            tooLong_ = true;
            return true;
        }
        record.append(data + pos_, i - pos_);
        pos_ = i;
        if (i == end_) continue;
        const char lineEnd = data[pos_++];
        // A carriage return followed by a line feed is one line end, also
        // when the two lie in different chunks.
        if (lineEnd == '\r' && (pos_ < end_ || Fill()) && buffer_[pos_] == '\n') ++pos_;
        return true;
    }
}

}  // namespace lumbo
