"""The mutation step of scripts/sweep: where a project's files hold numbers the program reads, and
the texts made of them with each number in turn replaced by an extreme value.

Four kinds of number are varied:
  records     the numeric fields of command records, split as the command reader splits a line;
  calculator  the numbers written in calculator lines (between two "%" lines, or after a bare
              EVAL in an include file) and in "%" expression fields of records, found as the
              expression compiler finds its constants;
  evaluator   the same in evaluator files (decks/NAME.eva, read by EVAL,NAME), whose lines are
              calculator lines until a "%" line;
  data        the numbers of the text files under data/ that the program reads free-form (initial
              meshes, point files, x-y curves, formatted save files).
"""

import math
import re
import string

# The values put in place of a number: the bounds of a 32-bit integer and one past them, the
# extremes of a double that still print short, zero, minus one. FRACTION goes only where the number
# was whole, where an integer may be expected.
VALUES = ["2147483647", "-2147483648", "2147483648", "-2147483649", "1E300", "-1E300", "0", "-1"]
FRACTION = "0.5"

KINDS = ("records", "calculator", "evaluator", "data")

LINE_COLUMNS = 80  # the reader takes 80 columns of a line and cuts the rest


def values_for(value):
    """The replacement values for a number whose value is value."""
    values = list(VALUES)
    if abs(value) < 1e18 and value == int(value):
        values.append(FRACTION)
    return values


# ---------------------------------------------------------------------------------------------
# Command records.


def number_value(text):
    """The value of a field (blanks removed, upper case) as the command reader converts a number,
    or None when the reader takes it for a word or an expression or refuses it."""
    if not text:
        return None
    if text[0] == "E" and len(text) > 1 and text[1].isdigit():
        text = "1" + text
    if text[0] not in "0123456789+-.":
        return None
    out = []
    dot = exponent = exponent_digit = exponent_sign = False
    for i, c in enumerate(text):
        if c.isdigit():
            exponent_digit = exponent_digit or exponent
            out.append(c)
        elif c == ".":
            if dot or exponent:
                return None
            dot = True
            out.append(c)
        elif c == "E":
            if exponent:
                return None
            if not dot:
                out.append(".")
                dot = True
            exponent = True
            out.append("E")
        elif c in "+-":
            if i == 0:
                out.append(c)
            elif not exponent:
                exponent = exponent_sign = True
                out.append("E" + c)
            elif exponent_digit or exponent_sign:
                return None
            else:
                exponent_sign = True
                out.append(c)
        else:
            return None
    if not dot:
        if exponent:
            return None  # 15-3: the point would follow the exponent, which no read takes
        out.append(".")
    number = "".join(out)
    if not re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)(E[+-]?\d+)?", number):
        return None
    try:
        return float(number)
    except (ValueError, OverflowError):
        return None


def field_spans(line):
    """The fields of one record line: (start, end) of each, in order, within the columns the
    reader takes. Fields are separated by "," and "="; the line's significant part ends before the
    first "#" or at the first "/"; a field that starts with a double quote runs to the next one."""
    text = line[:LINE_COLUMNS]
    end = len(text)
    for stop in ("#", "/"):
        at = text.find(stop)
        if at >= 0:
            end = min(end, at)
    spans = []
    i = 0
    while i <= end:
        start = i
        j = i
        while j < end and text[j] == " ":
            j += 1
        if j < end and text[j] == '"':
            close = text.find('"', j + 1, end)
            j = close + 1 if close >= 0 else end
        while j < end and text[j] not in ",=":
            j += 1
        spans.append((start, j))
        i = j + 1
    # The reader closes a line with a "," of its own: a last empty field is that one.
    if spans and not text[spans[-1][0]:spans[-1][1]].strip():
        spans.pop()
    return spans


def field_text(line, span):
    """A field's text as the reader keeps it: blanks removed, upper case."""
    return line[span[0]:span[1]].replace(" ", "").upper()


def bare_eval(line):
    """True for a record line EVAL without a name, which takes the rest of the include or evaluator
    file it stands in as calculator lines."""
    spans = field_spans(line)
    if not spans or field_text(line, spans[0]) != "EVAL":
        return False
    if len(spans) < 2:
        return True
    second = field_text(line, spans[1])
    return (not second or number_value(second) is not None or second.startswith("%")
            or second.startswith("-%"))


def command_lines(text, calculator=False, evaluate_after_eval=False):
    """(line number, how it is read) of each line of a command file that the reader reads, 0-based:
    "record", "calculator" for a line between two "%" lines (calculator is True for a file that
    starts between them, an evaluator file), or "evaluated" for the lines that follow a bare EVAL
    (when evaluate_after_eval: the file is an include or evaluator file), which are taken as
    calculator lines. Blank lines, comments ("#" or "$" in column 1) and the "%" lines are not listed."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    found = []
    for n, line in enumerate(lines):
        head = line[:LINE_COLUMNS]
        if not head.strip() or head[0] in "#$":
            continue
        if head[0] == "%":
            calculator = not calculator
            continue
        if calculator:
            found.append((n, "calculator"))
            continue
        found.append((n, "record"))
        if evaluate_after_eval and bare_eval(line.upper()):
            found.extend((m, "evaluated") for m in range(n + 1, len(lines)) if lines[m].strip())
            break
    return found


def record_lines(text):
    """The numbers (0-based) of the lines of a command file that the reader takes as record
    lines: not blank, not a comment ("#" or "$" in column 1), not a "%" line and not a calculator
    line between two "%" lines."""
    return [n for n, how in command_lines(text) if how == "record"]


def numeric_fields(line):
    """(field number within the line, start, end, value) of each field of a record line that
    reads as a number."""
    found = []
    for k, (start, end) in enumerate(field_spans(line)):
        text = line[start:end].replace(" ", "").upper()
        if text.startswith('"'):
            continue
        value = number_value(text)
        if value is not None:
            found.append((k + 1, start, end, value))
    return found


def line_variants(line):
    """The mutations of one record line: (field number within the line, original text, value,
    mutated line), each numeric field in turn replaced by each value. A mutated line may pass
    column 80; the reader then cuts it, as it would the line typed so."""
    variants = []
    for field, start, end, value in numeric_fields(line):
        raw = line[start:end]
        core = raw.strip(" ")
        lead = raw[: len(raw) - len(raw.lstrip(" "))]
        trail = raw[len(raw.rstrip(" ")):]
        for v in values_for(value):
            if v == core.replace(" ", "").upper():
                continue
            variants.append((field, core, v, line[:start] + lead + v + trail + line[end:]))
    return variants


# ---------------------------------------------------------------------------------------------
# Numbers in expressions: calculator lines and "%" fields.

# The compiler's separators; the pairs among them that make one operator.
EXPR_SEPARATORS = "()^*/+-,<>!?:|&="
EXPR_PAIRS = ("<=", ">=", "!=", "&&", "||", "==")
FIXED_WIDTH = 20  # the compiler's fixed reading of a number takes 20 columns


def real_reading(text):
    """The value of a number text as the program's number reader reads it: an optional sign,
    digits with an optional point, an optional exponent (E or D, or a bare sign, then digits).
    None when the text is not such a number; an infinity when its value is beyond a double."""
    m = re.fullmatch(r"([+-]?)(\d*)(\.?)(\d*)(?:([EeDd][+-]?|[+-])(\d+))?", text)
    if not m or not (m.group(2) or m.group(4)):
        return None
    exponent = 0
    if m.group(5) is not None:
        sign = -1 if m.group(5).endswith("-") else 1
        exponent = sign * min(int(m.group(6)), 10**9)
    mantissa = m.group(1) + (m.group(2) or "0") + "." + (m.group(4) or "0")
    return float("%se%d" % (mantissa, exponent))


def fixed_number(name):
    """True when the compiler's fixed reading takes name for a number."""
    if not name or len(name) > FIXED_WIDTH:
        return False
    if name[0] in string.ascii_letters or name[0] in "%_#":
        return False
    value = real_reading(name)
    return value is not None and math.isfinite(value)


def expression_constant(name):
    """True when the compiler takes name, one operand of an expression with its blanks removed, for
    a constant: a number within the range of a double, or INF, INFINITY or NAN. A number beyond
    the range is refused, not a constant. (The compiler takes a name that begins with E or D for a
    variable; no number does.)"""
    value = real_reading(name)
    if value is not None:
        return math.isfinite(value)
    return name.upper() in ("INF", "INFINITY", "NAN")


def expression_names(text):
    """The operands of an expression (blanks removed) as the compiler's scanner cuts it: (start,
    end, separator before, separator after) of each, "" for none; an operand may be empty (two
    separators in a row). A sign after the E of a number continues the number (1.5E-3)."""
    names = []
    start = 0
    before = ""
    i = 0
    while i < len(text):
        c = text[i]
        if c not in EXPR_SEPARATORS:
            i += 1
            continue
        if c in "+-" and i - start >= 2 and text[i - 1] in "Ee" and fixed_number(text[start:i - 1]):
            i += 1
            continue
        separator = text[i:i + 2] if text[i:i + 2] in EXPR_PAIRS else c
        names.append((start, i, before, separator))
        before = separator
        i += len(separator)
        start = i
    names.append((start, len(text), before, ""))
    return names


def expression_literals(text):
    """The constants written in an expression (blanks removed, upper case): (start, end, value,
    unary) of each, in order. A constant right after a unary minus (minus_is_unary) takes the
    minus in: its span starts at the minus and its value is negative. unary tells
    whether a minus may stand where the span starts."""
    names = expression_names(text)
    found = []
    for j, (start, end, before, _) in enumerate(names):
        name = text[start:end]
        if not expression_constant(name):
            continue
        value = real_reading(name)
        if value is None:
            value = math.nan  # INF, INFINITY or NAN
        if before == "-" and names[j - 1][0] == names[j - 1][1] and minus_is_unary(names, j - 1):
            found.append((start - 1, end, -value, True))
        else:
            found.append((start, end, value, minus_is_unary(names, j)))
    return found


def minus_is_unary(names, j):
    """True when a minus at the start of operand j would be a unary minus: the compiler takes one
    as such only first in the text, right after "=" or first within parentheses (elsewhere it
    refuses two operators in a row, or takes the minus for a difference). Empty operands and
    commas are no tokens: the walk goes back past them."""
    while True:
        before = names[j][2]
        if before == "":
            return True
        if before != ",":
            return before in ("=", "(")
        j -= 1
        if names[j][1] > names[j][0]:
            return False


def compact(text):
    """text without the blanks, tabs and NULs the compiler drops, upper case, and the column in
    text of each character kept."""
    columns = [i for i, c in enumerate(text) if c not in " \t\0"]
    return "".join(text[i] for i in columns).upper(), columns


def replacement(value, unary):
    """The text that puts value in place of a constant: a negative value stands in parentheses,
    as 0 minus its magnitude, where a minus would be a second operator in a row."""
    if value.startswith("-") and not unary:
        return "(0" + value + ")"
    return value


def expression_variants(line, start, end):
    """(literal number within the expression, original text, value, mutated line) for each
    constant of the expression that columns start..end of line hold, each replaced in turn by
    each value."""
    text, columns = compact(line[start:end])
    variants = []
    for k, (s, e, value, unary) in enumerate(expression_literals(text)):
        original = text[s:e]
        first, last = start + columns[s], start + columns[e - 1] + 1
        for v in values_for(value) if math.isfinite(value) else VALUES:
            if v == original:
                continue
            mutated = line[:first] + replacement(v, unary) + line[last:]
            variants.append((k + 1, original, v, mutated))
    return variants


def calculator_variants(line, query=True):
    """The mutations of a calculator line, as expression_variants. A line whose text runs past
    column 80 is refused whole and has none; a line that begins with END is not compiled. A "?"
    in column 1 (query=True: a line the reader hands over) asks for the value and is no operator."""
    head = line[:LINE_COLUMNS]
    if line[LINE_COLUMNS:].strip(" \t\r"):
        return []
    if query and head.startswith("?"):
        variants = expression_variants(" " + head[1:], 0, len(head))
        return [(k, o, v, "?" + m[1:] + line[LINE_COLUMNS:]) for k, o, v, m in variants]
    if compact(head)[0].startswith("END"):
        return []
    variants = expression_variants(head, 0, len(head))
    return [(k, o, v, m + line[LINE_COLUMNS:]) for k, o, v, m in variants]


def expression_field_variants(line):
    """The mutations of the "%" expression fields of a record line: (field number, literal number
    within the expression, original text, value, mutated line)."""
    variants = []
    for k, (start, end) in enumerate(field_spans(line)):
        text, columns = compact(line[start:end])
        skip = 2 if text.startswith("-%") else 1 if text.startswith("%") else 0
        if not skip or len(text) == skip:
            continue
        after_sign = start + columns[skip - 1] + 1
        for literal, original, v, mutated in expression_variants(line, after_sign, end):
            variants.append((k + 1, literal, original, v, mutated))
    return variants


# ---------------------------------------------------------------------------------------------
# Data files.

DATA_SEPARATORS = " ,\t\r"  # what separates the values of a line for the free-form readers


def data_value(token):
    """The value of a token of a data file when a reader of the program takes it as a number (the
    real reader, or the integer reader: optional sign and digits), else None."""
    if re.fullmatch(r"[+-]?\d+", token):
        return float(int(token))
    value = real_reading(token)
    return value if value is not None and math.isfinite(value) else None


def data_fields(line):
    """(start, end, value) of each token of a data file's line that reads as a number."""
    found = []
    for m in re.finditer(r"[^ ,\t\r]+", line):
        value = data_value(m.group())
        if value is not None:
            found.append((m.start(), m.end(), value))
    return found


def keep_width(line, start, end, value):
    """line with value in place of the token at start..end, in the token's columns: right-justified
    when it is shorter; when it is longer, taking the blanks before the token, then those after it,
    but for one blank between two values; the line grows only when these do not make room."""
    width = end - start
    if len(value) <= width:
        return line[:start] + value.rjust(width) + line[end:]
    need = len(value) - width
    alone = line[:start].strip(" ") == ""  # nothing before the token: every blank may go
    left = start
    while need > 0 and left > 0 and line[left - 1] == " " and (alone or line[left - 2] == " "):
        left -= 1
        need -= 1
    right = end
    while need > 0 and right < len(line) and line[right] == " " and (
            right + 1 == len(line) or line[right + 1] == " "):
        right += 1
        need -= 1
    return line[:left] + value + line[right:]


def data_variants(text):
    """The mutations of a data file: (line number 0-based, field number within the line, original
    token, value, mutated line), each number replaced in turn by each value in the field's columns
    (keep_width). On the first line where it makes a difference, each number is also replaced as
    typed, the rest of the line moving: a user's file need not keep its columns."""
    variants = []
    moved = False  # the line of the variants that move the rest of their line is behind
    for n, line in enumerate(text.split("\n")):
        moving = False
        for k, (start, end, value) in enumerate(data_fields(line)):
            original = line[start:end]
            for v in values_for(value):
                if v == original:
                    continue
                kept = keep_width(line, start, end, v)
                variants.append((n, k + 1, original, v, kept))
                typed = line[:start] + v + line[end:]
                if not moved and typed != kept:
                    variants.append((n, k + 1, original, v, typed))
                    moving = True
        moved = moved or moving
    return variants


def is_text(data):
    """True for a file that reads as lines of text: no control characters but tab, CR and LF."""
    return not re.search(rb"[\x00-\x08\x0b\x0c\x0e-\x1f\x7f]", data)
