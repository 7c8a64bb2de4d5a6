"""The mutation step of scripts/sweep: the numeric fields of command records, and the records made
of them with each field in turn replaced by an extreme value."""

import re

# The values put in place of a numeric field: the bounds of a 32-bit integer and one past them,
# the extremes of a double that still print short, zero, minus one. FRACTION goes only where the
# field held a whole number, where an integer may be expected.
VALUES = ["2147483647", "-2147483648", "2147483648", "-2147483649", "1E300", "-1E300", "0", "-1"]
FRACTION = "0.5"

LINE_COLUMNS = 80  # the reader takes 80 columns of a line and cuts the rest


# ---------------------------------------------------------------------------------------------
# The command records of a file and their numeric fields.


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


def record_lines(text):
    """The numbers (0-based) of the lines of a command file that the reader takes as record
    lines: not blank, not a comment ("#" or "$" in column 1), not a "%" line and not a calculator
    line between two "%" lines."""
    lines = text.split("\n")
    records = []
    calculator = False
    for n, line in enumerate(lines):
        head = line[:LINE_COLUMNS]
        if not head.strip() or head[0] in "#$":
            continue
        if head[0] == "%":
            calculator = not calculator
            continue
        if not calculator:
            records.append(n)
    return records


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
        values = list(VALUES)
        if abs(value) < 1e18 and value == int(value):
            values.append(FRACTION)
        for v in values:
            if v == core.replace(" ", "").upper():
                continue
            variants.append((field, core, v, line[:start] + lead + v + trail + line[end:]))
    return variants
