// The engine's own tables of HTML elements and CSS properties, for lookups and the CSS check.
#include "engine/checks/tables.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/checks/css/cssdata.h"
#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// HTML 4.01, XHTML, HTML5 and the obsolete elements browsers still know. Sorted.
constexpr std::string_view kElements[] = {
    "a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b",
    "base", "basefont", "bdi", "bdo", "bgsound", "big", "blink", "blockquote", "body", "br",
    "button", "canvas", "caption", "center", "cite", "code", "col", "colgroup", "data",
    "datalist", "dd", "del", "details", "dfn", "dialog", "dir", "div", "dl", "dt", "em",
    "embed", "fieldset", "figcaption", "figure", "font", "footer", "form", "frame", "frameset",
    "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "i", "iframe",
    "ilayer", "img", "input", "ins", "isindex", "kbd", "keygen", "label", "layer", "legend",
    "li", "link", "listing", "main", "map", "mark", "marquee", "menu", "menuitem", "meta",
    "meter", "multicol", "nav", "nextid", "nobr", "noembed", "noframes", "nolayer", "noscript",
    "object", "ol", "optgroup", "option", "output", "p", "param", "picture", "plaintext", "pre",
    "progress", "q", "rb", "rbc", "rp", "rt", "rtc", "ruby", "s", "samp", "script", "search",
    "section", "select", "server", "slot", "small", "source", "spacer", "span", "strike",
    "strong", "style", "sub", "summary", "sup", "table", "tbody", "td", "template", "textarea",
    "tfoot", "th", "thead", "time", "title", "tr", "track", "tt", "u", "ul", "var", "video",
    "wbr", "xmp"};

// Elements that never have an end tag.
constexpr std::string_view kVoidElements[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "img", "input",
    "isindex", "keygen", "link", "meta", "nextid", "param", "source", "spacer", "track"};

// CSS 2.1 and the CSS3 modules in common use. Sorted.
constexpr std::string_view kCssProperties[] = {
    "accent-color", "align-content", "align-items", "align-self", "all", "animation",
    "animation-delay", "animation-direction", "animation-duration", "animation-fill-mode",
    "animation-iteration-count", "animation-name", "animation-play-state",
    "animation-timing-function", "appearance", "aspect-ratio", "azimuth", "backdrop-filter",
    "backface-visibility", "background", "background-attachment", "background-blend-mode",
    "background-clip", "background-color", "background-image", "background-origin",
    "background-position", "background-position-x", "background-position-y",
    "background-repeat", "background-size", "block-size", "border", "border-block",
    "border-block-color", "border-block-end", "border-block-start", "border-block-style",
    "border-block-width", "border-bottom", "border-bottom-color", "border-bottom-left-radius",
    "border-bottom-right-radius", "border-bottom-style", "border-bottom-width",
    "border-collapse", "border-color", "border-end-end-radius", "border-end-start-radius",
    "border-image", "border-image-outset", "border-image-repeat", "border-image-slice",
    "border-image-source", "border-image-width", "border-inline", "border-inline-color",
    "border-inline-end", "border-inline-start", "border-inline-style", "border-inline-width",
    "border-left", "border-left-color", "border-left-style", "border-left-width",
    "border-radius", "border-right", "border-right-color", "border-right-style",
    "border-right-width", "border-spacing", "border-start-end-radius",
    "border-start-start-radius", "border-style", "border-top", "border-top-color",
    "border-top-left-radius", "border-top-right-radius", "border-top-style",
    "border-top-width", "border-width", "bottom", "box-decoration-break", "box-shadow",
    "box-sizing", "break-after", "break-before", "break-inside", "caption-side", "caret-color",
    "clear", "clip", "clip-path", "color", "color-adjust", "color-scheme", "column-count", "column-fill",
    "column-gap", "column-rule", "column-rule-color", "column-rule-style", "column-rule-width",
    "column-span", "column-width", "columns", "contain", "container", "container-name",
    "container-type", "content", "content-visibility", "counter-increment", "counter-reset",
    "counter-set", "cue", "cue-after", "cue-before", "cursor", "direction", "display",
    "elevation", "empty-cells", "filter", "flex", "flex-basis", "flex-direction", "flex-flow",
    "flex-grow", "flex-shrink", "flex-wrap", "float", "font", "font-display", "font-family",
    "font-feature-settings", "font-kerning", "font-language-override", "font-optical-sizing",
    "font-size", "font-size-adjust", "font-stretch", "font-style", "font-synthesis",
    "font-variant", "font-variant-caps", "font-variant-east-asian", "font-variant-ligatures",
    "font-variant-numeric", "font-variation-settings", "font-weight", "gap", "grid",
    "grid-area", "grid-auto-columns", "grid-auto-flow", "grid-auto-rows", "grid-column",
    "grid-column-end", "grid-column-gap", "grid-column-start", "grid-gap", "grid-row",
    "grid-row-end", "grid-row-gap", "grid-row-start", "grid-template", "grid-template-areas",
    "grid-template-columns", "grid-template-rows", "hanging-punctuation", "height",
    "hyphens", "image-orientation", "image-rendering", "inline-size", "inset", "inset-block",
    "inset-block-end", "inset-block-start", "inset-inline", "inset-inline-end",
    "inset-inline-start", "isolation", "justify-content", "justify-items", "justify-self",
    "left", "letter-spacing", "line-break", "line-height", "list-style", "list-style-image",
    "list-style-position", "list-style-type", "margin", "margin-block", "margin-block-end",
    "margin-block-start", "margin-bottom", "margin-inline", "margin-inline-end",
    "margin-inline-start", "margin-left", "margin-right", "margin-top", "marker",
    "marker-end", "marker-mid", "marker-start", "mask", "mask-clip", "mask-composite",
    "mask-image", "mask-mode", "mask-origin", "mask-position", "mask-repeat", "mask-size",
    "max-block-size", "max-height", "max-inline-size", "max-width", "min-block-size",
    "min-height", "min-inline-size", "min-width", "mix-blend-mode", "object-fit",
    "object-position", "opacity", "order", "orphans", "outline", "outline-color",
    "outline-offset", "outline-style", "outline-width", "overflow", "overflow-anchor",
    "overflow-wrap", "overflow-x", "overflow-y", "overscroll-behavior", "padding",
    "padding-block", "padding-block-end", "padding-block-start", "padding-bottom",
    "padding-inline", "padding-inline-end", "padding-inline-start", "padding-left",
    "padding-right", "padding-top", "page", "page-break-after", "page-break-before",
    "page-break-inside", "pause", "pause-after", "pause-before", "perspective",
    "perspective-origin", "pitch", "pitch-range", "place-content", "place-items",
    "place-self", "play-during", "pointer-events", "position", "print-color-adjust", "quotes",
    "resize", "richness", "right", "rotate", "row-gap", "scale", "scroll-behavior",
    "scroll-margin", "scroll-padding", "scroll-snap-align", "scroll-snap-stop",
    "scroll-snap-type", "scrollbar-color", "scrollbar-gutter", "scrollbar-width",
    "shape-outside", "speak", "speak-header", "speak-numeral", "speak-punctuation",
    "speech-rate", "src", "stress", "tab-size", "table-layout", "text-align",
    "text-align-last", "text-combine-upright", "text-decoration", "text-decoration-color",
    "text-decoration-line", "text-decoration-style", "text-decoration-thickness",
    "text-emphasis", "text-indent", "text-justify", "text-orientation", "text-overflow",
    "text-rendering", "text-shadow", "text-transform", "text-underline-offset",
    "text-underline-position", "top", "touch-action", "transform", "transform-box",
    "transform-origin", "transform-style", "transition", "transition-delay",
    "transition-duration", "transition-property", "transition-timing-function", "translate",
    "unicode-bidi", "unicode-range", "user-select", "vertical-align", "visibility",
    "voice-family", "volume", "white-space", "widows", "width", "will-change", "word-break",
    "word-spacing", "word-wrap", "writing-mode", "z-index", "zoom"};

// Every table is searched with std::binary_search, which needs ascending order under
// std::string_view's byte-wise comparison; these asserts stop the build when an entry is inserted
// out of order, so new names must go in their sorted place and in lower case.
static_assert(std::is_sorted(std::begin(kElements), std::end(kElements)));
static_assert(std::is_sorted(std::begin(kVoidElements), std::end(kVoidElements)));
static_assert(std::is_sorted(std::begin(kCssProperties), std::end(kCssProperties)));

// Case-insensitive membership test shared by all three tables: the name is lowered with asciiLower
// and then binary-searched.
template <size_t N>
bool inTable(const std::string_view (&table)[N], std::u16string_view name) {
  // Every table entry is lower-case ASCII, so lowering the key is what makes the lookup
  // case-insensitive: u"DIV" becomes "div" and is found, while u"Div" and u"div" give the same
  // answer.
  const std::string key = asciiLower(name);
  // An empty key is never a member, whatever the table holds, so an empty name is always unknown.
  if (key.empty()) return false;
  // The lowered key lives in a local std::string and is only viewed here; the view is not kept
  // past the search.
  return std::binary_search(std::begin(table), std::end(table), std::string_view(key));
}

// Tells a name that can be closed by an end tag from text that only looks like one. Only the
// characters are checked, not their position, so "1x" and "-a" pass while "a b", "a/b" and "a>"
// fail.
bool isWellFormedName(std::u16string_view name) {
  if (name.empty()) return false;
  for (char16_t c : name) {
    // ASCII letters, digits and the four marks - _ : . are accepted; every code unit from 0x80 up
    // passes as is, surrogate halves included, so any non-ASCII name is well formed.
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                    c == u'-' || c == u'_' || c == u':' || c == u'.' || c >= 0x80;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

// Only names in kElements count, in any letter case; custom elements such as "my-tag" are unknown
// here even though elementTakesEndTag accepts them.
bool isKnownElement(std::u16string_view name) { return inTable(kElements, name); }

// The result depends on shape and void status alone: "BR" gives false (void), "p" gives true,
// "my-tag" gives true (unknown but well formed), and "" or "a b" give false before any table is
// consulted.
bool elementTakesEndTag(std::u16string_view name) {
  // The shape test comes first so that malformed text is never treated as an element that needs
  // closing.
  if (!isWellFormedName(name)) return false;
  return !inTable(kVoidElements, name);
}

// The generated table from MDN's data, then the older names it no longer lists.
bool isKnownCssProperty(std::u16string_view name) {
  // Lowered once for the generated table; inTable below lowers the original name again for the
  // fallback table.
  const std::string lower = asciiLower(name);
  // The generated table is treated as a plain array of css::kPropertyCount entries.
  const auto end = css::kProperties + css::kPropertyCount;
  // lower_bound needs css::kProperties sorted by name in the same ascending order as std::string's
  // operator<; the comparator looks only at the name field.
  const auto it = std::lower_bound(css::kProperties, end, lower,
                                   [](const css::NamedSyntax& p, const std::string& n) { return p.name < n; });
  // The exact-match test is needed because lower_bound returns the first name not less than the
  // key, which may be a longer name: for "border" it could land on "border-block". Only when that
  // fails is the older hand-written list searched, so a name in either table counts as known.
  return (it != end && it->name == lower) || inTable(kCssProperties, name);
}

}  // namespace vlmengine
