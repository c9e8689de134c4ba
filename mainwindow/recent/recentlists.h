// The recent files, the recent folders and the documents of the first pane kept across runs: how
// an entry is added, loaded, saved and reopened. Each list is a StringArrayStoreW whose entry
// number 0, when present, is the code page the file was last used with.
#pragma once

#include <cstdint>
#include <string>

class StringArrayStoreW;
class TVLMQEForm;

inline constexpr const char16_t* kRecentFilesKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Reopen";
inline constexpr const char16_t* kRecentFoldersKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\ReopenFolders";
inline constexpr const char16_t* kLastOpenFilesKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\LastOpenFiles";
inline constexpr int kRecentListMax = 15;

// Editor option bit ("Flags40" of the editor configuration): reopen the last documents at start.
inline constexpr uint32_t kOptionReopenLastDocuments = 0x400000;
// SaveOpenFileList and SaveRecentLists: leave flushing the settings store to the caller.
inline constexpr unsigned kSaveListNoFlush = 0x2;

// Puts text at the top of a recent list, removing every equal entry (paths compare exactly, as
// the file system does) and trimming to the list's maximum; a code page above 0 becomes entry
// number 0. False for an empty text.
bool AddRecentEntry(StringArrayStoreW& list, const std::u16string& text, int codePage);
// The path without its last "/" and what follows it.
std::u16string RecentFolderOf(const std::u16string& path);

// Adds a path to the recent files and its folder to the recent folders, then rebuilds the
// recent-files menu of the main form. Nothing for an empty path.
void AddToRecent(const std::u16string& path, int codePage);

// The listed entry of path (compared exactly) takes codePage as its code page, or loses its code
// page (detect at the next opening) when codePage is not above 0; it keeps its place. False when
// path is not listed.
bool SetRecentEntryCodePage(StringArrayStoreW& list, const std::u16string& path, int codePage);
// A listed recent file was saved or reloaded in codePage: Open Recent File reads it that way.
void RecentFileEncodingChanged(const std::u16string& path, int codePage);

// Loads both recent lists (at most 15 each, paths expanded) and builds the recent-files menu.
void LoadRecentLists(TVLMQEForm& form);
// Saves both recent lists with the fixed count 15 (slots beyond their length deleted).
void SaveRecentLists(unsigned flags);

// Writes the first pane's documents under "LastOpenFiles" when the reopen option is on and the
// list differs from the one last written. True when it was written.
bool SaveOpenFileList(TVLMQEForm& form, unsigned flags);
// Start-up: reads "LastOpenFiles" and opens every entry with its code page.
void ReopenLastDocuments(TVLMQEForm& form);
// The five-minute tick: both recent lists and the open documents, one flush.
void FiveMinuteTimerTimer(TVLMQEForm& form);
