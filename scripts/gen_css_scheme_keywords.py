#!/usr/bin/env python3
"""Writes the keyword sets of data/ParserSchemes/syntax/CSS.xml that the editor's CSS colouring
knows, from the engine's CSS tables (engine/checks/css/cssdata.cpp, made by gen_css_tables.py from
MDN's and the W3C's CSS data), so the editor colours as known what the validator knows:
  1 pseudo-classes, 3 properties beyond set 0 (CSS1, kept as written), 4 pseudo-elements,
  5 vendor-prefixed properties, 6 vendor-prefixed pseudo-classes, 7 vendor-prefixed pseudo-elements.
Prefixed pseudo-classes and pseudo-elements the data lacks but style sheets in use carry are kept
in VENDOR_EXTRA below. Run from the repository root after gen_css_tables.py:
    python3 scripts/gen_css_scheme_keywords.py
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "engine/checks/css/cssdata.cpp"
SCHEME = ROOT / "data/ParserSchemes/syntax/CSS.xml"

# Prefixed selectors of current normalize sheets and frameworks that the data does not list.
VENDOR_EXTRA_CLASSES = ["-moz-focusring", "-moz-ui-invalid", "-moz-ui-valid", "-webkit-autofill",
                        "-moz-placeholder", "-webkit-any", "-moz-any", "-moz-only-whitespace"]
VENDOR_EXTRA_ELEMENTS = [
    "-webkit-inner-spin-button", "-webkit-outer-spin-button", "-webkit-search-decoration",
    "-webkit-search-cancel-button", "-webkit-search-results-button", "-webkit-file-upload-button",
    "-webkit-input-placeholder", "-moz-placeholder", "-moz-selection", "-webkit-scrollbar",
    "-webkit-scrollbar-thumb", "-webkit-scrollbar-track", "-webkit-scrollbar-corner",
    "-webkit-scrollbar-button", "-webkit-details-marker", "-webkit-date-and-time-value",
    "-webkit-datetime-edit", "-webkit-datetime-edit-fields-wrapper", "-webkit-datetime-edit-text",
    "-webkit-datetime-edit-year-field", "-webkit-datetime-edit-month-field",
    "-webkit-datetime-edit-day-field", "-webkit-datetime-edit-hour-field",
    "-webkit-datetime-edit-minute-field", "-webkit-datetime-edit-second-field",
    "-webkit-datetime-edit-millisecond-field", "-webkit-datetime-edit-meridiem-field",
    "-webkit-calendar-picker-indicator", "-moz-focus-inner", "-webkit-meter-bar",
    "-webkit-color-swatch", "-webkit-color-swatch-wrapper", "-moz-color-swatch", "-webkit-resizer"]


def names(table):
    """The first string of each row (or each string) of a table in cssdata.cpp."""
    text = DATA.read_text(encoding="utf-8")
    body = re.search(r"\b" + table + r"\[\] = \{(.*?)\n\};", text, re.S).group(1)
    return [m.group(1) for m in re.finditer(r'^\s*\{?"([^"]*)"', body, re.M)]


def lines(number, words, per_line=12):
    return ["keywords %d %s" % (number, " ".join(words[i:i + per_line])) for i in range(0, len(words), per_line)]


def main():
    scheme = SCHEME.read_text(encoding="utf-8").split("\n")
    keep = [line for line in scheme if not re.match(r"keywords [1-7] ", line)]
    css1 = {w for line in scheme if line.startswith("keywords 0 ") for w in line.split()[2:]}
    old_classes = [w for line in scheme if line.startswith("keywords 1 ") for w in line.split()[2:]]
    properties = [p for p in names("kProperties") if p != "--*"]
    classes, elements = names("kPseudoClasses"), names("kPseudoElements")
    plain = lambda ws: sorted({w for w in ws if not w.startswith("-")})
    prefixed = lambda ws: sorted({w for w in ws if w.startswith("-")})
    sets = [
        (1, plain(old_classes + classes)),
        (3, [p for p in plain(properties) if p not in css1]),
        (4, plain(elements)),
        (5, prefixed(properties)),
        (6, sorted(set(VENDOR_EXTRA_CLASSES) | set(prefixed(classes)))),
        (7, sorted(set(VENDOR_EXTRA_ELEMENTS) | set(prefixed(elements)))),
    ]
    at = max(i for i, line in enumerate(keep) if line.startswith("keywords 0 ")) + 1
    generated = [line for number, words in sets for line in lines(number, words)]
    SCHEME.write_text("\n".join(keep[:at] + generated + keep[at:]), encoding="utf-8")


if __name__ == "__main__":
    main()
