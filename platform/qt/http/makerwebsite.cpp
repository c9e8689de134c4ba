// The maker's web site.
#include "platform/qt/http/makerwebsite.h"

const char16_t *const MakerWebSite = u"https://www.velmora-lite.example";
