// SpecificLocationW: a place in the text a reader took in (which source, which line, which column).
#pragma once

class SpecificLocationW {
public:
  SpecificLocationW() = default;
  SpecificLocationW(int source, int line, int column) : source(source), line(line), column(column) {}

  int source = 0;  // which file or input, as numbered by its reader
  int line = 0;    // 1-based
  int column = -1; // 1-based; -1 when not known
};
