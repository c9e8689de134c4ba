#!/usr/bin/env python3
"""Writes engine/checks/css/cssdata.cpp: CSS properties, value grammars, at-rules with their
descriptors, pseudo-classes and pseudo-elements, from MDN's CSS data (npm package "mdn-data", CC0);
the media features with their value grammars, and the pseudo-classes and pseudo-elements MDN's data
lacks, from the W3C's CSS definitions (npm package "@webref/css", MIT). Two committed tables beside this script patch the
grammars: css_ranges.tsv (ranges the grammars leave out) and css_legacy_forms.tsv (old forms
browsers accept).

Run from the repository root with the unpacked packages:
    mkdir -p /tmp/mdn && cd /tmp/mdn && npm pack mdn-data @webref/css && mkdir webref && \
        tar xzf mdn-data-*.tgz && tar xzf webref-css-*.tgz -C webref && cd -
    python3 scripts/gen_css_tables.py /tmp/mdn/package/css /tmp/mdn/webref/package/css.json
"""
import json
import re
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent / "engine/checks/css/cssdata.cpp"


def table(name):
    """Rows of a committed tab-separated table, comments and blank lines left out."""
    rows = []
    for line in (HERE / name).read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            rows.append(line.split("\t"))
    return rows


def add_ranges(properties, grammars):
    for target, kind, bounds, _reason in table("css_ranges.tsv"):
        if target.startswith("<"):
            where, key = grammars, target[1:-1]
        else:
            where, key = properties, target
        syntax = where[key]
        patched = re.sub(f"<{re.escape(kind)}>", f"<{kind} {bounds}>", syntax)
        if patched == syntax:
            sys.exit(f"css_ranges.tsv: no <{kind}> without a range in {target}: {syntax}")
        where[key] = patched


def add_legacy_forms(properties):
    for name, alternative, _reason in table("css_legacy_forms.tsv"):
        if name not in properties:
            sys.exit(f"css_legacy_forms.tsv: unknown property {name}")
        properties[name] = f"{properties[name]} | {alternative}"


def patch_grammars(properties, grammars, descriptors, features):
    for target, grammar, _reason in table("css_grammar_patches.tsv"):
        if target.startswith("<"):
            where, key = grammars, target[1:-1]
        elif target.startswith("@"):
            where, key = descriptors, target[1:]
        elif target.startswith("("):
            where, key = features, target[1:-1]
        else:
            where, key = properties, target
        # a value type or media feature the data lacks may be added
        if key not in where and where is not grammars and where is not features:
            sys.exit(f"css_grammar_patches.tsv: unknown target {target}")
        where[key] = grammar


def add_limited_values(properties):
    """Adds each alternative to its property's grammar; returns (property, word, newer) rows, a word
    being a keyword or a function as "name()"."""
    rows = set()
    for name, alternative, kind, _reason in table("css_limited_values.tsv"):
        if name not in properties:
            sys.exit(f"css_limited_values.tsv: unknown property {name}")
        if kind not in ("newer", "legacy"):
            sys.exit(f"css_limited_values.tsv: kind {kind} is neither newer nor legacy")
        if alternative not in properties[name]:
            properties[name] = f"{properties[name]} | {alternative}"
        words = re.findall(r"<([a-z-]+\(\))>", alternative)
        words += re.findall(r"(?<![<\w'-])([a-z][a-z0-9-]*)(?![\w(>'-])", re.sub(r"<[^>]*>", " ", alternative))
        for word in words:
            rows.add((name, word, kind == "newer"))
    return sorted(rows)


def c_string(text):
    out = []
    for ch in text.encode("utf-8"):
        if ch in (0x22, 0x5C):
            out.append("\\" + chr(ch))
        elif 0x20 <= ch < 0x7F:
            out.append(chr(ch))
        else:
            out.append(f'\\x{ch:02X}""')  # split so a following hex digit is not swallowed
    return '"' + "".join(out) + '"'


def pairs(rows):
    return [f"    {{{c_string(a)}, {c_string(b)}}}," for a, b in sorted(rows)]


def main():
    folder = pathlib.Path(sys.argv[1])
    webref = json.loads(pathlib.Path(sys.argv[2]).read_text(encoding="utf-8"))
    webref_version = json.loads((pathlib.Path(sys.argv[2]).parent / "package.json").read_text(encoding="utf-8"))["version"]
    load = lambda name: json.loads((folder / name).read_text(encoding="utf-8"))
    properties = load("properties.json")
    syntaxes = load("syntaxes.json")
    functions = load("functions.json")
    at_rules = load("at-rules.json")
    selectors = load("selectors.json")
    version = json.loads((folder.parent / "package.json").read_text(encoding="utf-8"))["version"]

    grammars = {name: v["syntax"] for name, v in syntaxes.items()}
    for name, v in functions.items():  # "rgb()" and the like, referenced as <rgb()>
        grammars.setdefault(name, v["syntax"])
    property_syntax = {n: v["syntax"] for n, v in properties.items()}
    add_ranges(property_syntax, grammars)
    add_legacy_forms(property_syntax)
    limited = add_limited_values(property_syntax)
    # Media features: "range" ones also take "min-" and "max-" and the range forms.
    media = next(r for r in webref["atrules"] if r["name"] == "@media")
    features = {d["name"]: ("range " if d.get("type") == "range" else "discrete ") + d["syntax"]
                for d in media["descriptors"] if "syntax" in d}
    descriptors = {}
    for rule, v in at_rules.items():
        for name, d in v.get("descriptors", {}).items():
            descriptors[f"{rule[1:]} {name}"] = d["syntax"]
    patch_grammars(property_syntax, grammars, descriptors, features)
    # pseudo-classes and pseudo-elements: MDN's and the W3C's, which lists newer ones MDN lacks
    selector_names = set(selectors) | {s["name"] for s in webref["selectors"]}
    pseudo_classes = sorted({k[1:].removesuffix("()") for k in selector_names if k.startswith(":") and not k.startswith("::")})
    pseudo_elements = sorted({k[2:].removesuffix("()") for k in selector_names if k.startswith("::")})

    def names(rows):
        return [f"    {c_string(n)}," for n in rows]

    lines = [
        f"// CSS tables from MDN's CSS data (mdn-data {version}, CC0), media features from the W3C's",
        f"// CSS definitions (@webref/css {webref_version}, MIT).",
        "// Generated by scripts/gen_css_tables.py; do not edit.",
        '#include "engine/checks/css/cssdata.h"',
        "",
        "namespace vlmengine::css {",
        "",
        f"// {len(properties)} properties and their value grammars.",
        "const NamedSyntax kProperties[] = {",
        *pairs(property_syntax.items()),
        "};",
        "const size_t kPropertyCount = std::size(kProperties);",
        "",
        f"// {len(grammars)} value types and functions, referenced as <name> from the grammars.",
        "const NamedSyntax kTypes[] = {",
        *pairs(grammars.items()),
        "};",
        "const size_t kTypeCount = std::size(kTypes);",
        "",
        "// At-rules without their \"@\".",
        "const std::string_view kAtRules[] = {",
        *names(sorted(r[1:] for r in at_rules)),
        "};",
        "const size_t kAtRuleCount = std::size(kAtRules);",
        "",
        f"// {len(descriptors)} descriptors, named \"<at-rule> <descriptor>\".",
        "const NamedSyntax kDescriptors[] = {",
        *pairs(descriptors.items()),
        "};",
        "const size_t kDescriptorCount = std::size(kDescriptors);",
        "",
        "// Values not every browser takes: the property, a keyword or function (\"name()\") of the value,",
        "// and whether it is newer (shipped by one engine) or legacy; by property, then word.",
        "const LimitedValue kLimitedValues[] = {",
        *[f"    {{{c_string(p)}, {c_string(w)}, {'true' if n else 'false'}}}," for p, w, n in limited],
        "};",
        "const size_t kLimitedValueCount = std::size(kLimitedValues);",
        "",
        f"// {len(features)} media features; each grammar starts with \"range\" or \"discrete\".",
        "const NamedSyntax kMediaFeatures[] = {",
        *pairs(features.items()),
        "};",
        "const size_t kMediaFeatureCount = std::size(kMediaFeatures);",
        "",
        "const std::string_view kPseudoClasses[] = {",
        *names(pseudo_classes),
        "};",
        "const size_t kPseudoClassCount = std::size(kPseudoClasses);",
        "",
        "const std::string_view kPseudoElements[] = {",
        *names(pseudo_elements),
        "};",
        "const size_t kPseudoElementCount = std::size(kPseudoElements);",
        "",
        "}  // namespace vlmengine::css",
        "",
    ]
    OUT.write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main()
