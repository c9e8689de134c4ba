// What the start-up gate does with this process's own command line.
#pragma once

class QWidget;

// Marks that there is a command line; the "-X" job (first word exactly "-x" or "-X") removes the
// file associations and gives 0; any other line is queued at the front and gives 1.
int ProcessStartupCommandLine(QWidget* owner, const char16_t* line);
