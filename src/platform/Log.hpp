#pragma once
// The debug log: plain lines in the order written.

#include <string>
#include <vector>

namespace skypop {

class Log {
public:
    void write(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }
    // The lines written since the last call.
    std::vector<std::string> takeNew() {
        std::vector<std::string> fresh(lines_.begin() + static_cast<long>(read_), lines_.end());
        read_ = lines_.size();
        return fresh;
    }

private:
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
};

}  // namespace skypop
