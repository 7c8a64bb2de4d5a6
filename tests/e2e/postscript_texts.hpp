// The texts a PostScript file shows, the number labels among them that have
// lost part of their exponent or show no number, and the values of labels.
// Free of the test framework, so that the runner can check every plot file a
// run leaves behind.
#pragma once

#include <cctype>
#include <cstdlib>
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

// Text with its leading and trailing blanks taken off.
inline std::string_view trimmed(std::string_view text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// The value text of a shown text: after the last '=' of a legend line, blanks
// trimmed.
inline std::string_view value_part(std::string_view text) {
    if (const std::size_t eq = text.rfind('='); eq != std::string_view::npos)
        text.remove_prefix(eq + 1);
    return trimmed(text);
}

// A left-to-right scan of a number label: a sign, digits, a point.
struct LabelScan {
    std::string_view text;
    std::size_t i = 0;
    std::size_t digits() {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    }
    bool sign() {
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) return ++i, true;
        return false;
    }
    // The sign and digits of the mantissa, with its point: how many digits.
    std::size_t mantissa() {
        sign();
        std::size_t n = digits();
        if (i < text.size() && text[i] == '.') {
            ++i;
            n += digits();
        }
        return n;
    }
};

// True when text, or the value after the last '=' of a legend line, is a
// number whose exponent is cut: it ends in the letter E, in E and a sign, in
// E and one digit, or (the form of three exponent digits, without the letter)
// in a sign and fewer than three digits. Titles and other words are not
// numbers and never count.
inline bool cut_exponent(std::string_view text) {
    LabelScan s{value_part(text)};
    if (s.text.empty()) return false;
    if (s.mantissa() == 0 || s.i == s.text.size()) return false;
    const bool letter = s.text[s.i] == 'E';
    if (letter) ++s.i;
    const bool sign = s.sign();
    if (!letter && !sign) return false;
    const std::size_t exponent = s.digits();
    if (s.i != s.text.size()) return false;  // not a number
    return exponent < (letter ? 2u : 3u);
}

// The shown texts of the file that are numbers with a cut exponent.
inline std::vector<std::string> cut_labels(const std::string& ps) {
    std::vector<std::string> v;
    for (const std::string& t : shown_texts(ps))
        if (cut_exponent(t)) v.push_back(t);
    return v;
}


// True when text, or the value of a legend line, shows no number where one
// belongs: infinity or not-a-number in any spelling ("INF", "-NAN", "nan"),
// or asterisks in place of digits ("********", "10****", "-0.1**"). The
// factor of a scale keeps its own two ("10** 3", "10**-300").
inline bool no_number(std::string_view text) {
    std::string_view v = value_part(text);
    if (v.substr(0, 4) == "10**") v.remove_prefix(4);
    std::string word;
    for (char c : v)
        if (c != ' ') word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.erase(0, 1);
    if (word == "INF" || word == "INFINITY" || word == "NAN" || word.rfind("NAN(", 0) == 0)
        return true;
    return v.find('*') != std::string_view::npos &&
           v.find_first_not_of("0123456789+-.E* ") == std::string_view::npos;
}

// The shown texts of the file that are numbers with a cut exponent or that
// show no number, each with what is wrong with it.
inline std::vector<std::string> bad_labels(const std::string& ps) {
    std::vector<std::string> v;
    for (const std::string& t : shown_texts(ps)) {
        if (cut_exponent(t))
            v.push_back("the label \"" + t + "\" with its exponent cut");
        else if (no_number(t))
            v.push_back("the label \"" + t + "\" that shows no number");
    }
    return v;
}

// The value of a number label, its blanks trimmed: "5", "-2.5", "1000.05",
// "8.00E-04", "1.0E-300", " 0.150+301" (three exponent digits without the
// letter). False when the text is not such a number.
inline bool label_value(std::string_view text, double& value) {
    LabelScan s{trimmed(text)};
    if (s.text.empty() || s.mantissa() == 0) return false;
    std::string number(s.text.substr(0, s.i));
    if (s.i < s.text.size()) {
        const bool letter = s.text[s.i] == 'E';
        if (letter) ++s.i;
        if (!s.sign() && !letter) return false;
        const std::size_t from = letter ? s.text.find('E') + 1 : number.size();
        if (s.digits() == 0 || s.i != s.text.size()) return false;
        number += "E" + std::string(s.text.substr(from));
    }
    value = std::strtod(number.c_str(), nullptr);
    return true;
}

// The exponent of a scale's common factor "10** 3", "10**-300".
inline bool factor_exponent(std::string_view text, int& e) {
    if (text.substr(0, 4) != "10**") return false;
    double v = 0.0;
    if (!label_value(text.substr(4), v) || v != static_cast<int>(v)) return false;
    e = static_cast<int>(v);
    return true;
}

}  // namespace kavren::e2e
