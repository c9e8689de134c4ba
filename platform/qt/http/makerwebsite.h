// The maker's web site (no trailing slash): the default address, the help pages and the agents.
#pragma once

extern const char16_t *const MakerWebSite;
