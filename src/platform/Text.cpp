#include "platform/Text.hpp"

// fmt groups thousands only when asked to ('L'), which nothing here asks; a fixed separator
// keeps the C++ locale, and with it much of the browser build's code, out of the program.
#define FMT_STATIC_THOUSANDS_SEPARATOR ','
#include <fast_float/fast_float.h>
#include <fmt/compile.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace skypop {

// libc++ (the browser build's) has no floating-point from_chars or to_chars, so every build
// reads with fast_float, the reader behind libstdc++'s from_chars, and writes with fmt's
// shortest digits and printf; the tests hold the results to the standard library's natively.
namespace {

// Reads the whole text as from_chars does, which also calls a finite text out of range where
// fast_float rounds it to infinity or zero ("1e999", "1e-999").
std::optional<double> readDouble(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = fast_float::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    const std::string_view magnitude = text.substr(text.front() == '-' ? 1 : 0);
    const bool overflow = std::isinf(value) && magnitude.front() != 'i' && magnitude.front() != 'I';
    const std::string_view mantissa = magnitude.substr(0, magnitude.find_first_of("eE"));
    const bool underflow =
        value == 0 && mantissa.find_first_of("123456789") != std::string_view::npos;
    if (overflow || underflow) return std::nullopt;
    return value;
}

// The shortest digits that read back as a finite number, and the power of ten of the first:
// 0.05 is {"5", -2}, 1200 is {"12", 3}; zero has no digits.
struct Digits {
    std::string digits;
    int exponent = 0;
};

template <class F>
Digits shortestDigits(F value) {
    const std::string text = fmt::format(FMT_COMPILE("{}"), std::fabs(value));
    const auto e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    Digits d;
    const auto point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    d.digits = whole + (point == std::string::npos ? "" : mantissa.substr(point + 1));
    d.exponent =
        int(whole.size()) - 1 + (e == std::string::npos ? 0 : std::stoi(text.substr(e + 1)));
    const auto first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) return {};
    d.exponent -= int(first);
    d.digits = d.digits.substr(first, d.digits.find_last_not_of('0') - first + 1);
    return d;
}

// A whole number with all its digits, as printf writes it.
std::string wholeDigits(double value) {
    char buffer[400];  // the largest double has 309 digits
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return std::string(buffer, std::size_t(std::max(length, 0)));
}

// The shortest plain decimal of a finite number, as to_chars writes it in fixed notation: a
// number whose shortest digits are whole is written with all its digits, which reads back as
// the number itself (90282311680, not 90282310000).
template <class F>
std::string fixedText(F value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    const Digits d = shortestDigits(value);
    const int n = int(d.digits.size());
    if (d.exponent >= n - 1) return sign + wholeDigits(std::fabs(double(value)));
    if (d.exponent < 0)
        return sign + "0." + std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
    return sign + d.digits.substr(0, std::size_t(d.exponent) + 1) + "." +
           d.digits.substr(std::size_t(d.exponent) + 1);
}

// The shortest digits in scientific notation, as printf's %e lays them out: 9.028231e+10.
template <class F>
std::string scientificText(F value) {
    const Digits d = shortestDigits(value);
    if (d.digits.empty()) return std::signbit(value) ? "-0e+00" : "0e+00";
    const int e = std::abs(d.exponent);
    return (std::signbit(value) ? "-" : "") + d.digits.substr(0, 1) +
           (d.digits.size() > 1 ? "." + d.digits.substr(1) : "") + "e" +
           (d.exponent < 0 ? "-" : "+") + (e < 10 ? "0" : "") + std::to_string(e);
}

// to_chars's plain form: the shorter of the two, fixed on a tie.
template <class F>
std::string plainText(F value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::string fixed = fixedText(value);
    std::string scientific = scientificText(value);
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

}  // namespace

std::string decimal(std::int64_t value) {
    return std::to_string(value);
}

std::optional<std::int32_t> parseDecimal(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parseNumberIn(std::string_view text, double least, double most) {
    const auto value = readDouble(text);
    if (!value || !std::isfinite(*value) || *value < least || *value > most) return std::nullopt;
    return value;
}

std::string shortestDecimal(double value) {
    return std::isfinite(value) ? fixedText(value) : std::string{};
}

std::string shortestText(double value) {
    return plainText(value);
}

std::string shortestText(float value) {
    return plainText(value);
}

double floatDecimal(float value) {
    return readDouble(shortestText(value)).value_or(double(value));
}

std::string rangeText(double least, double most) {
    return "from " + shortestDecimal(least) + " to " + shortestDecimal(most);
}

std::string generalNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string text(buffer, std::size_t(std::max(length, 0)));
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::string quotedText(std::string_view text) {
    constexpr std::size_t kMostQuoted = 200;
    if (text.size() <= kMostQuoted) return "'" + std::string(text) + "'";
    std::size_t end = kMostQuoted;
    // Back over UTF-8 continuation bytes, so the cut falls between two letters.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return "'" + std::string(text.substr(0, end)) + "...'";
}

std::int32_t clampedAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace skypop
