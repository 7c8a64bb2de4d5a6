// The texts a PostScript file shows, and the number labels among them that
// have lost part of their exponent. Free of the test framework, so that the
// runner can check every plot file a run leaves behind.
#pragma once

#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kavren::e2e {

// The texts of the file's "(text) show" lines, unescaped, trailing blanks
// trimmed, in file order.
inline std::vector<std::string> shown_texts(const std::string& ps) {
    std::vector<std::string> v;
    std::istringstream in(ps);
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find("rotate (");
        const std::size_t close = line.rfind(") show");
        if (open == std::string::npos || close == std::string::npos || close < open + 8) continue;
        std::string text;
        for (std::size_t i = open + 8; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) ++i;
            text += line[i];
        }
        text.erase(text.find_last_not_of(' ') + 1);
        v.push_back(text);
    }
    return v;
}

// True when text, or the value after the last '=' of a legend line, is a
// number whose exponent is cut: it ends in the letter E, in E and a sign, in
// E and one digit, or (the form of three exponent digits, without the letter)
// in a sign and fewer than three digits. Titles and other words are not
// numbers and never count.
inline bool cut_exponent(std::string_view text) {
    if (const std::size_t eq = text.rfind('='); eq != std::string_view::npos)
        text.remove_prefix(eq + 1);
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return false;
    text = text.substr(b, text.find_last_not_of(' ') - b + 1);
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (text[i] == '-' || text[i] == '+') ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0 || i == text.size()) return false;
    const bool letter = text[i] == 'E';
    if (letter) ++i;
    const bool sign = i < text.size() && (text[i] == '-' || text[i] == '+');
    if (!letter && !sign) return false;
    if (sign) ++i;
    const std::size_t exponent = digits();
    if (i != text.size()) return false;  // not a number
    return exponent < (letter ? 2u : 3u);
}

// The shown texts of the file that are numbers with a cut exponent.
inline std::vector<std::string> cut_labels(const std::string& ps) {
    std::vector<std::string> v;
    for (const std::string& t : shown_texts(ps))
        if (cut_exponent(t)) v.push_back(t);
    return v;
}

}  // namespace kavren::e2e
