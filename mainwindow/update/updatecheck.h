// The main form's handlers of the update checks: the quick check at idle call 10 with its
// status-line reply, and the full check (Help > Check for Updates and the queued commands) with
// its 20-second timeout.
#pragma once

class TVLMQEForm;
class THttpCli;

// Queued-command flags of the full check.
inline constexpr unsigned kUpdateCheckQueuedYes = 96;
inline constexpr unsigned kUpdateCheckQueued2 = 64;
inline constexpr unsigned kUpdateCheckQueued3 = 67;

void StartQuickUpdateCheck(TVLMQEForm& form);
void QuickUpdateCheckDone(TVLMQEForm& form, THttpCli* client, int error);
// Frees a quick client whose transfer has ended (with its receive stream).
void FreeFinishedQuickUpdateClient(TVLMQEForm& form);

void StartUpdateCheck(TVLMQEForm& form, unsigned flags);
void UpdateCheckDone(TVLMQEForm& form, THttpCli* client, int error);
void UpdateCheckTimeout(TVLMQEForm& form);
// The check was not wanted: the engine is told (16017, 16) when it is bound.
void DeclineUpdateCheck(TVLMQEForm& form);
// Shut-down and the form's end: the full check's client, timer and the quick client go.
void AbortFullUpdateCheck(TVLMQEForm& form);
void DeleteUpdateCheckObjects(TVLMQEForm& form);

// How long a full check may wait for its reply (test seam; 20000 ms).
void setUpdateCheckTimeoutMs(int milliseconds);
int updateCheckTimeoutMs();
// How long the whole quick check may take (test seam; kQuickCheckTimeLimitMs).
void setQuickUpdateCheckTimeLimitMs(int milliseconds);
