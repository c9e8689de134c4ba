// The questions before a document is written in an encoding that cannot hold all its characters,
// or that contradicts the encoding the page declares, so neither silently loses the user's text
// nor writes a page that reopens wrongly. Nothing in the text is changed.
#pragma once

#include <string>

class QWidget;
class fileinfoclass;

enum class EncodingAnswer {
  keep,       // nothing to ask, or the user goes on as chosen
  saveUtf8,   // the user chose to save as UTF-8 instead
  saveUtf8WithSignature,  // the same, for a page that declares another encoding: the file gets
                          // the UTF-8 mark, which an open reads before the declaration
  cancelled,  // nothing may be written
};

// Before writing document's text in codePage: when characters would become "?", says how many
// (and which) and offers to save as UTF-8 or to cancel. A page whose declaration names another
// encoding is offered UTF-8 with its mark, and the box says so: the declaration alone would make
// the file reopen garbled.
EncodingAnswer ConfirmEncodableSave(QWidget *owner, const fileinfoclass &document, int codePage);

// The code page the page's own declaration (XML declaration, "@charset", meta charset) would make
// a later open read the saved bytes in, or -1 when it declares none. bom: the file gets a mark.
int DeclaredCodePageOnSave(const std::u16string &text, int codePage, bool bom);

// Before writing in a code page the user chose: when the page declares another encoding, says
// so; true to go on, false to cancel.
bool ConfirmDeclaredEncoding(QWidget *owner, const fileinfoclass &document, int codePage, bool bom);
