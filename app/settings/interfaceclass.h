// Persisted user-interface options: the option words, window positions, stored dialog
// placements, history lists and the open dialog's file filters.
#pragma once

#include "foundation/settings/stringarraystorew.h"
#include "foundation/text/strstoreexw.h"
#include "foundation/strstorew.h"

#include <cstdint>
#include <string>
#include <vector>

class ZRRegistryExW;
class volatileclass;

// Main window rectangle used when nothing is stored, from the screen and its work area.
struct MainFormRect {
  int32_t left, top, width, height;
};
MainFormRect defaultMainFormRect(int screenWidth, int screenHeight, int workWidth, int workHeight);

// The web transfer limits: their stored names, defaults and the range a stored value is kept in.
inline constexpr const char16_t* kOpenFromWebMaxPageSizeMBName = u"OpenFromWebMaxPageSizeMB";
inline constexpr int32_t kOpenFromWebMaxPageSizeMBDefault = 256;
inline constexpr int32_t kOpenFromWebMaxPageSizeMBMost = 1024 * 1024;
inline constexpr const char16_t* kOpenFromWebMaxTransferSecondsName = u"OpenFromWebMaxTransferSeconds";
inline constexpr int32_t kOpenFromWebMaxTransferSecondsDefault = 3600;
inline constexpr int32_t kOpenFromWebMaxTransferSecondsLeast = 10;
inline constexpr int32_t kOpenFromWebMaxTransferSecondsMost = 7 * 24 * 3600;

class interfaceclass {
public:
  // Defaults, with the default file filters. The store is not touched here: a process that only
  // hands its command line over must not write settings (setUpFileFilters comes later).
  interfaceclass(ZRRegistryExW* store, volatileclass* runState);
  interfaceclass(const interfaceclass&) = delete;
  interfaceclass& operator=(const interfaceclass&) = delete;

  int32_t MainFormLeft = 10;
  int32_t MainFormTop = 10;
  int32_t MainFormHeight = 580;
  int32_t MainFormWidth = 780;
  int32_t HorzSplit1Position = 150;  // height of the results pane
  float splitRatio = 0.5f;           // between the two editor panes; never saved
  uint32_t Flags40 = 0x2DC2018F;
  uint32_t Flags2V45 = 0x3AB70000;
  uint32_t Flags3 = 0x3FFFCBF1;
  uint32_t Flags4 = 0x3FFFFF00;
  uint32_t Flags5 = 0x7FFFFF00;
  uint32_t TextInserterFlags = 4093;
  int32_t DragDropWindowTop = 20;
  int32_t DragDropWindowLeft = 20;
  StringArrayStoreW Reopen;                      // at most 15
  StringArrayStoreW OpenFromWeb;                 // at most 30
  StringArrayStoreW OpenFromWebAgents;           // at most 30
  StringArrayStoreW OpenFromWebAcceptLanguages;  // at most 30
  StringArrayStoreW OpenFromWebUsernames;        // at most 20
  StringArrayStoreW OpenFromWebPasswords;        // at most 20; kept for the run only, never stored
  StringArrayStoreW ReopenFolders;               // at most 15
  int32_t openFilterIndex = 1;                   // 1-based default filter of the open dialog
  StrStoreW openFilterText;
  StringArrayStoreW FileFilters;                 // at most 20: "Name (patterns)"
  StrStoreW LastOpenFileFolder;
  StrStoreW LastSaveFileFolder;
  StrStoreW ResultsWindowFontName;
  uint32_t TipFlags = 0x3FFFFFFF;
  int32_t TipCurrentIndex = -1;
  StrStoreW TipFormPosition;
  int32_t QuickUpdateCheckLastDate = 0;
  int32_t QuickUpdateCheckDays = 7;
  StrStoreW QuickUpdateCheckLastMessage;
  StrStoreExW OpenFromWebProgressFormPosition;
  StrStoreExW PrintPreviewFormPosition;
  StrStoreExW EditorOptionsFormPosition;
  StrStoreExW EditorSearchDlgOptions;
  int32_t EditorMaxLineLengthToParse = 2000;  // never below 256
  int32_t EditorPreciseScrollbarsMaxSize = 200000;
  // Open from the Web: the largest page taken, and how long one transfer may take in all.
  int32_t OpenFromWebMaxPageSizeMB = kOpenFromWebMaxPageSizeMBDefault;
  int32_t OpenFromWebMaxTransferSeconds = kOpenFromWebMaxTransferSecondsDefault;
  // A word the update-check client keeps ("ACTipFlags"); no bit of it is tested.
  uint32_t ACTipFlags = 0x7FFFFFFF;

  // Once the process goes on: the stored file filters merged with the defaults and saved back;
  // a failed save makes the program quit at its first idle call. False when it failed.
  bool setUpFileFilters(ZRRegistryExW* store, volatileclass* runState);

private:
  void takeFileFilters(std::vector<std::u16string> list);
};

// Interface option bits used by the core.
inline constexpr uint32_t kIfaceFullScreen = 0x800;               // Flags40
inline constexpr uint32_t kIfaceAskBeforeAnotherInstance = 0x10000000;  // Flags2V45
inline constexpr uint32_t kIfaceLargeToolbarIcons = 0x2000;       // Flags3
inline constexpr uint32_t kIfaceProtectWebPasswords = 0x40;       // Flags3
inline constexpr uint32_t kIfaceAutoTypeEndTags = 0x400;          // Flags3: type "</p>" after "<p>"
inline constexpr uint32_t kIfaceAutoCompleteEndTags = 0x10000000;  // Flags4: complete "</" to "</p>"
