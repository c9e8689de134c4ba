// Start-up work that waits until the first window is up and quiet.
#pragma once

// The quick update check's web request starts this long after idle call 10: setting up the
// network stack (TLS) is no work for the start itself. Tests shorten it.
int& quickUpdateCheckDelayMs();
