// The edit document: the text of one open document with its undo history, modified and
// read-only state, marker sets, named bookmarks, schemes and file code page. Views (EditView)
// show it; both panes may show the same document at once.
//
// Offsets and lengths are UTF-16 units. The text is kept with CR LF line ends: every text put in
// has its line breaks (CR LF, CR, LF) written as CR LF, so offsets count a line break as 2 and the
// text handed out joins lines with CR LF. Lines are 0-based here.
#pragma once

#include "platform/qt/edit/linebreaks.h"
#include "platform/qt/edit/markerset.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <map>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QsciScintilla;
class QsciDocument;

namespace vlm {

class SchemeCollection;
class ColorScheme;
class SyntaxScheme;

// Bits of the change set handed to EditDocument::onChanged.
enum EditDocumentChange : unsigned {
  docTextChanged = 0x1,     // text inserted or deleted (also by undo and redo)
  docModifiedChanged = 0x2, // the modified state turned on or off
  docReadOnlyChanged = 0x4,
  docSchemeChanged = 0x8,   // colour or syntax scheme set
  docReloaded = 0x10,       // the whole text was replaced by a load
};


class EditDocument : public QObject {
  Q_OBJECT
public:
  explicit EditDocument(QObject *owner = nullptr);
  ~EditDocument() override;
  EditDocument(const EditDocument &) = delete;
  EditDocument &operator=(const EditDocument &) = delete;

  // --- text (UTF-16 offsets) ---
  int length() const;
  // 0 for an empty document; otherwise the number of lines the caret can be on (text ending with
  // a line break has an empty last line).
  int lineCount() const;
  // Text of a line without its line break; empty outside 0..lineCount()-1.
  std::u16string lineText(int line) const;
  // Every line's text as lineText gives it, in order, read in one pass (no offset lookups per line).
  void forEachLine(const std::function<void(const std::u16string &)> &visit) const;
  // Offset of a line's first character; -1 outside 0..lineCount()-1 (line 0 of an empty document
  // is 0).
  int lineStart(int line) const;
  // Length of a line without its line break; -1 outside.
  int lineLength(int line) const;
  // The line holding an offset (clamped into the text).
  int lineFromOffset(int offset) const;
  std::u16string text() const;
  std::u16string textRange(int start, int end) const;
  char16_t charAt(int offset) const; // 0 outside the text

  // Edits by the program. They are undoable, ignore the read-only flag and clamp their offsets;
  // an offset inside a surrogate pair or between CR and LF moves to the character's start.
  void setText(std::u16string_view text);
  void insertText(int offset, std::u16string_view text);
  void deleteText(int offset, int count);
  void replaceText(int offset, int count, std::u16string_view text);
  // A range of the text (UTF-16 offsets) and what takes its place.
  struct Replacement {
    int start = 0;
    int length = 0;
    std::u16string_view text;
  };
  // Replaces every range (ascending, not overlapping) as one edit of the text, built in one pass.
  // Markers between the ranges keep their place in the text, a marker inside a range goes after
  // its replacement, and the same holds when this edit is undone or redone. False, with nothing
  // changed, when a range starts or ends between a CR and its LF or inside a surrogate pair.
  bool replaceRanges(const std::vector<Replacement> &ranges);
  // The same for every occurrence of an ASCII needle without line breaks within [start, end)
  // (UTF-16 offsets), found in the buffer's own bytes: ASCII letters compared without case when
  // ignoreCase, only occurrences with no word character beside them when wholeWords. keepGoing
  // is asked between pieces with the share done. The count; kStopped when keepGoing said stop,
  // kUnsuitable when only the UTF-16 search gives the right result (a non-ASCII character whose
  // lowercase is an ASCII letter); nothing is changed then.
  static constexpr int kStopped = -2;
  static constexpr int kUnsuitable = -1;
  int replaceAsciiNeedle(std::string_view needle, std::u16string_view replacement, int start, int end,
                         bool ignoreCase, bool wholeWords, const std::function<bool(double)> &keepGoing);
  // Adds a line at the end (a line break goes in first when the text is not empty).
  void appendLine(std::u16string_view line);
  // Replaces the text with these lines joined by CR LF.
  void setLines(const std::vector<std::u16string> &lines);
  void clear();
  // Replaces this document's text with a copy of another's lines (undo history cleared).
  void copyLinesFrom(const EditDocument &other);

  // Goes up with every change of the text (a search that let events run checks it).
  unsigned long revision() const { return revision_; }

  // --- undo ---
  // Edits between begin and end are one undo step; brackets nest.
  void beginCompoundEdit();
  void endCompoundEdit();
  bool canUndo() const;
  bool canRedo() const;
  void undo();
  void redo();
  void clearUndo();

  // --- state ---
  // Modified: the text differs from the save point, or the modified state was forced on.
  bool isModified() const;
  // true forces the modified state on; false sets the save point and drops the forced flag.
  void setModified(bool modified);
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly);

  // --- markers ---
  // Numbered marker sets of the document (sets 0 and 1 always exist).
  MarkerSet &markerSet(int index);
  int markerSetCount() const { return static_cast<int>(markerSets_.size()); }
  MarkerSet &addMarkerSet();
  // The user's bookmarks, named by their text ("0" to "9"), shown on the bookmark bar.
  MarkerSet &bookmarks() { return *bookmarks_; }
  // Where the views keep their caret, anchor and top line in this document (caret-like markers):
  // those of a view that does not show it, and, around an edit that replaces a whole span at once
  // (replaceRanges, its undo and redo) or a load, those of the views that show it, which put them
  // here when told placesAboutToMove and take them back when told placesMoved. Through a span
  // edit a place keeps its text; one inside a replaced range goes after its replacement. Through
  // a load a place keeps its line and column, or the nearest that the new text has.
  MarkerSet &places() { return *places_; }

  // --- schemes and parsing ---
  // The schemes this document can use (shared with the master document); may be null.
  const std::shared_ptr<SchemeCollection> &schemes() const { return schemes_; }
  std::shared_ptr<SchemeCollection> &schemes() { return schemes_; }
  // Creates this document's own empty collection (the master document does).
  SchemeCollection &ownSchemes();
  void shareSchemesOf(const EditDocument &master) { schemes_ = master.schemes_; }
  // Sets the scheme by name; an empty name sets none. False (nothing changed) for an unknown name.
  bool setColorScheme(std::u16string_view name);
  bool setSyntaxScheme(std::u16string_view name);
  const std::u16string &colorSchemeName() const { return colorSchemeName_; }
  const std::u16string &syntaxSchemeName() const { return syntaxSchemeName_; }
  const ColorScheme *colorScheme() const;
  const SyntaxScheme *syntaxScheme() const;
  // The longest line the highlighter is asked to parse (0: no limit). Kept for the settings;
  // Scintilla's lexers style every line.
  int maxLineLengthToParse() const { return maxLineLengthToParse_; }
  void setMaxLineLengthToParse(int length);
  const std::u16string &wordSeparators() const { return wordSeparators_; }
  void setWordSeparators(std::u16string_view separators) { wordSeparators_ = separators; }

  // --- files ---
  // Code page the text came from and is saved in (Windows numbers; 0 system default) and whether
  // the file carries a byte-order mark.
  int codePage() const { return codePage_; }
  void setCodePage(int codePage) { codePage_ = codePage; }
  bool hasBom() const { return bom_; }
  void setBom(bool bom) { bom_ = bom; }
  // The last load replaced bytes that are not valid in its encoding (see loadFromFile).
  bool isLossy() const { return lossy_; }
  LineBreakStyle lineBreak() const { return lineBreak_; }
  void setLineBreak(LineBreakStyle style) { lineBreak_ = style; }
  // Loads a file: a byte-order mark decides the encoding, else defaultCodePage (negative counts as
  // 0; code page 0 may still be found to be UTF-16 in either byte order). The code page found
  // (1252 for a code-page-0 file that is not UTF-8) and the mark become codePage() and hasBom(),
  // and isLossy() tells whether bytes had to be replaced; undo history cleared, document
  // unmodified. False with error otherwise; the text is then unchanged.
  bool loadFromFile(const std::u16string &path, int defaultCodePage, std::u16string &error);
  // The same, except that the file's text replaces the old text as one undoable edit, so Undo
  // brings the old text back; the modified state is left to the caller.
  bool loadFromFileAsEdit(const std::u16string &path, int defaultCodePage, std::u16string &error);
  // Writes the text to path in codePage (negative: codePage()), with a byte-order mark when bom
  // and the code page has one, lines ending as lineBreak(). The file is written to a temporary
  // file beside it and renamed over it, so a failed save leaves the old file. Does not touch the
  // modified state.
  bool saveToFile(const std::u16string &path, int codePage, bool bom, std::u16string &error) const;

  // --- events and links ---
  // Fired after every change with EditDocumentChange bits, also when no view shows the document.
  std::function<void(EditDocument &, unsigned changes)> onChanged;
  // The owner's record (a document's fileinfoclass); not owned.
  void *tag = nullptr;

  // --- offsets (for the edit layer and tests) ---
  // Byte position of the UTF-8 buffer for a UTF-16 offset (clamped; a position inside a surrogate
  // pair rounds down) and back.
  long positionFromOffset(int offset) const;
  int offsetFromPosition(long position) const;
  // The Scintilla document the views attach to.
  QsciDocument qsciDocument() const;
  // The hidden editor that carries this document's edits when no view is involved.
  QsciScintilla *host() const { return host_; }

  // Scintilla tells this document of each change before it is made. A change is reported by
  // onChanged once it is done: at the end of the document call or view command (an EditScope)
  // that made it, when the next change starts, or when the save point is left or reached.
  class EditScope {
  public:
    explicit EditScope(EditDocument &doc);
    ~EditScope();
    EditScope(const EditScope &) = delete;
    EditScope &operator=(const EditScope &) = delete;

  private:
    EditDocument &doc_;
  };
  // Reports a change made and not yet reported.
  void flushChange();

signals:
  // The colour or syntax scheme changed: views showing the document repaint with it.
  void schemeChanged();
  // The document is about to be destroyed (views showing it let it go).
  void aboutToBeDestroyed(vlm::EditDocument *document);
  // See places().
  void placesAboutToMove();
  void placesMoved();

private:
  friend class EditView;
  friend class MarkerSet;
  void markerSetChanged(MarkerSet &set);
  void beforeChange(int position, int type, int length);
  void notify(unsigned changes);
  void replaceBytes(long start, long end, const std::string &utf8);
  // The last replaceRanges edit, so that markers inside its span follow it, its undo and its redo.
  struct SpanPiece {
    long oldStart, oldEnd, newStart, newEnd; // bytes from the span's start
  };
  struct SpanRemap {
    long start = 0;
    long oldLength = 0, newLength = 0;
    std::vector<SpanPiece> pieces;
    bool applied = false;    // the buffer holds the new text
    bool deleted = false;    // the span's text is out, the other text not yet in
    struct Moved {
      MarkerSet *set;
      int first;             // index of the first marker inside the span
      int count;             // the set's size when taken
      std::vector<long> positions;
    };
    std::vector<Moved> moved;
    // startStays: a position at a range's start stays before its other text.
    long map(long relative, bool toNew, bool startStays = false) const;
  };
  void replaceSpan(long startByte, long endByte, const std::string &utf8, std::vector<SpanPiece> pieces);
  void spanRemapBeforeDelete(long position, long length);
  void spanRemapAfterDelete();
  void spanRemapAfterInsert(long position, long length);
  void applySpanRemap();
  std::unique_ptr<SpanRemap> spanRemap_;
  bool bookmarkSymbolsStale_ = false;
  // The views showing the document put their places in for a span edit; they take them back when
  // the edit is done.
  bool placesOut_ = false;
  void bringPlacesBack();
  // A place's line and column, noted before a load replaces the text.
  struct LinePlace {
    NamedMarker *marker;
    int line, column;
  };
  std::vector<LinePlace> notePlaceLines();
  void putPlacesOnLines(const std::vector<LinePlace> &places);
  void setTextFromUtf8(const std::string &utf8CrLf, bool asLoad);
  // Makes the buffers hold text of the given length with room to spare for typing.
  void reserveRoom(long bytes);
  bool loadFile(const std::u16string &path, int defaultCodePage, bool asEdit, std::u16string &error);
  int snapOffset(int offset) const;
  void applyLexer();

  QsciScintilla *host_;
  // The last UTF-16 offsets worked out inside lines, so that offsets asked for in order on one long
  // line (a minified page's messages) walk it once, not once per offset, and callers that keep
  // asking for a few places far apart on it (the caret at a minified page's end, a word near its
  // start) each walk only from their own last place. Any text change forgets them.
  struct LineCursor {
    long lineStart = -1; // byte position of the line; -1 when nothing is kept
    long position = 0;   // byte position reached
    long units = 0;      // UTF-16 units from the line start to position
  };
  static constexpr std::size_t kLineCursors = 4;
  mutable std::array<LineCursor, kLineCursors> cursors_{};
  // The kept cursor on the line at `lineStart` nearest to `target` by `key` (its byte position or
  // its units), or null; `cost` gets the distance.
  LineCursor *nearestCursor(long lineStart, long target, bool byUnits, long &cost) const;
  void keepCursor(LineCursor *used, const LineCursor &reached) const;
  void forgetCursors() const;
  bool readOnly_ = false;
  bool forcedModified_ = false;
  bool lastModified_ = false;
  int codePage_ = 0;
  bool bom_ = false;
  bool lossy_ = false;
  LineBreakStyle lineBreak_ = LineBreakStyle::CrLf;
  int maxLineLengthToParse_ = 0;
  std::u16string wordSeparators_;
  std::u16string colorSchemeName_;
  std::u16string syntaxSchemeName_;
  // What applyLexer last gave the component: setting the same scheme again leaves styling alone.
  struct AppliedLexer {
    std::string lexer;
    std::array<std::string, 9> keywords;
    std::map<std::string, std::string> properties;
    int maxLineLengthToParse = 0;
    bool operator==(const AppliedLexer &) const = default;
  };
  std::optional<AppliedLexer> appliedLexer_;
  AppliedLexer lexerOf(const SyntaxScheme *scheme) const;
  std::shared_ptr<SchemeCollection> schemes_;
  std::vector<std::unique_ptr<MarkerSet>> markerSets_;
  std::unique_ptr<MarkerSet> bookmarks_;
  std::unique_ptr<MarkerSet> places_;
  int quietDepth_ = 0;
  unsigned long revision_ = 0;
  int editDepth_ = 0;          // open EditScopes
  bool changePending_ = false; // a change was made and not yet reported
  bool flushQueued_ = false;
};

// Keeps a compound edit open for its scope.
class CompoundEdit {
public:
  explicit CompoundEdit(EditDocument &doc) : doc_(doc) { doc_.beginCompoundEdit(); }
  ~CompoundEdit() { doc_.endCompoundEdit(); }
  CompoundEdit(const CompoundEdit &) = delete;
  CompoundEdit &operator=(const CompoundEdit &) = delete;

private:
  EditDocument &doc_;
};

} // namespace vlm
