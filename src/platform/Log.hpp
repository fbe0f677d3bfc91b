#pragma once
// The debug log: plain lines in the order written. Only a tail of recent lines is kept, so a
// game that logs every frame runs for ever in the same memory.

#include <cstdint>
#include <string>
#include <vector>

namespace skypop {

class Log {
public:
    // At least this many of the latest lines are kept; the tail never holds twice as many.
    static constexpr std::size_t kKeptLines = 1000;

    void write(std::string line) {
        if (lines_.size() >= 2 * kKeptLines) dropOldest(lines_.size() - kKeptLines + 1);
        lines_.push_back(std::move(line));
        ++written_;
    }
    // The kept tail, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }

    // The lines written since the last call, oldest first; `dropped`, when given, receives how
    // many more were written since then but are no longer kept.
    std::vector<std::string> takeNew(std::uint64_t* dropped = nullptr) {
        const std::uint64_t first = written_ - lines_.size();  // number of the oldest kept
        if (dropped) *dropped = first > read_ ? first - read_ : 0;
        const auto skip = static_cast<long>(read_ > first ? read_ - first : 0);
        std::vector<std::string> fresh(lines_.begin() + skip, lines_.end());
        read_ = written_;
        return fresh;
    }

private:
    void dropOldest(std::size_t count) {
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(count));
    }

    std::vector<std::string> lines_;
    std::uint64_t written_ = 0;  // lines ever written
    std::uint64_t read_ = 0;     // lines ever written up to the last takeNew()
};

}  // namespace skypop
