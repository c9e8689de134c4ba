// File > New from Template (also the File toolbar's New button): the templates of the current
// user's and of all users' "NewTemplates" folders, built once and again on Refresh.
#pragma once

#include "foundation/pointerarraymanager.h"

#include <functional>
#include <string>

class StrStoreExW;
class TVLMQEForm;

// Template item tags: the folder an item came from.
inline constexpr int kTemplateTagAllUsers = 0;
inline constexpr int kTemplateTagCurrentUser = 1;
// The refresh request that builds the submenu.
inline constexpr unsigned kInterfaceNewFromTemplateMenu = 0x2000;

// Builds the submenu while the run flag kRunNewMenuBuilt is clear, then sets it.
void BuildNewFromTemplateMenu(TVLMQEForm& form);

// Inserts the name (without ".txt") of every "*.txt" file of folder (the ending compared without
// case; folders skipped) into list, sorted without case. Each name carries its file name as its
// first sub-string. A missing folder adds nothing.
void CollectTemplateFiles(PointerArrayManagerT<StrStoreExW>& list, const std::u16string& folder);
// Appends an item per name (a separator for a name ending in "-").
void AddTemplateItems(TVLMQEForm& form, const PointerArrayManagerT<StrStoreExW>& list, int tag,
                      const std::u16string& folder);

// name: the template's name (its caption); path: the file it was made from.
void OpenTemplateItemClick(TVLMQEForm& form, const std::u16string& name, const std::u16string& path);
void RefreshTemplatesClick(TVLMQEForm& form);
void TemplateHelpClick(TVLMQEForm& form);

// The engine's HTML 5 notice text; tests replace it.
std::function<std::u16string()>& html5TemplateTip();
