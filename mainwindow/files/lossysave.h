// A document whose load had to replace bytes (not valid in its encoding): the notice at open and
// the question before it is written, so its file is never rewritten with the replacement
// characters without the user's yes.
#pragma once

#include <string>

class QWidget;
class fileinfoclass;

// The sentences the open status gains for a lossy document, naming the encoding it was read in
// (shown in the error colour).
std::u16string LossyLoadNotice(const fileinfoclass &document);

// True when the document may be written: it is not lossy, the user already answered Yes, or
// answers Yes now. No leaves the file untouched.
bool ConfirmLossySave(QWidget *owner, fileinfoclass &document);
