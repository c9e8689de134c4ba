// Line-break styles and making every line break of a text one style.
#pragma once

#include <string>

namespace vlm {

// Line-break styles for saving (the numbers of the "SaveFileFormat" setting).
enum class LineBreakStyle { CrLf = 1, Lf = 2, Cr = 3 };

// Makes every line break of text (CR LF, a lone LF or a lone CR) the style's, in place. Only a
// text that must grow (lone breaks made CR LF) is copied once.
void normaliseLineBreaks(std::string &text, LineBreakStyle style);
void normaliseLineBreaks(std::u16string &text, LineBreakStyle style);

} // namespace vlm
