// The variable look-up by name, for the exact solution and the plots.
#include "eval/ifcompo.hpp"

#include <string>

#include "control/reader.hpp"
#include "eval/expr.hpp"
#include "records/eval.hpp"
#include "records/io.hpp"

namespace kavren {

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
    // The whole word: cut to 8 characters it could name another variable.
    return ifcompo(field_text(ipos));
}

}  // namespace kavren
