// The two File commands on the current document's path: Copy File Path to Clipboard and Open
// File Location, and the File menu's opening that enables the latter.
#pragma once

class TVLMQEForm;
class fileinfoclass;

// Nothing for a null document.
void CopyPathToClipboard(TVLMQEForm& form, const fileinfoclass* document);
// An absolute local path's folder goes to the desktop; nothing runs through a shell.
void OpenFileLocation(TVLMQEForm& form, const fileinfoclass* document);
// Open File Location is enabled only for a current document with a path that is not from the web.
void MainFileSubmenuPopup(TVLMQEForm& form);
