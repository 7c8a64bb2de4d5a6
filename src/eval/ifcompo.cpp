// The variable look-up by name, for the exact solution and the plots.
#include "eval/ifcompo.hpp"

#include <string>

#include "eval/expr.hpp"
#include "records/eval.hpp"
#include "records/io.hpp"
#include "support/word.hpp"

namespace kavren {

namespace {

// The text of word field ipos: the whole word when the reader kept it in
// ctitle (only the last word field of a record can have left its text
// there), else the field's 8 characters.
std::string word_text(int ipos) {
    const std::string_view word = iodatc.FWORD(ipos).view();
    for (int k = ipos + 1; k <= iodati.NFIELD; ++k)
        if (iodati.ITYPE(k) == FT_WORD) return iodatc.FWORD(ipos).trimmed();
    const int len = ctitle.LTITLE;
    if (len > Word8::size() && len <= Line80::size() &&
        ctitle.CTITLE.view().substr(0, word.size()) == word)
        return std::string(ctitle.CTITLE.view().substr(0, static_cast<std::size_t>(len)));
    return iodatc.FWORD(ipos).trimmed();
}

}  // namespace

int ifcompo(std::string_view name) {
    std::size_t n = name.size();
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
    if (n == 0) return 0;
    const std::string_view key = name.substr(0, n);
    const int len = static_cast<int>(n);
    for (int i = 1; i <= b4.NUMVAR; ++i)
        if (b3.SYMLEN(i) == len && symbol_name(i) == key) return i;
    return 0;
}

int ifcompo_field(int ipos) {
    if (ipos < 1 || ipos > iodati.NFIELD || ipos > NFIELD_SLOTS || iodati.ITYPE(ipos) != FT_WORD)
        return 0;
    return ifcompo(word_text(ipos));
}

}  // namespace kavren
