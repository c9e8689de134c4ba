// The set-up that runs once right after the main form is made, and the small main-form helpers
// that go with it.
#pragma once

class QIcon;
class QTimer;
class QTreeWidget;
class TVLMQEForm;

// Makes this instance reachable (the message window starts listening), builds the program's
// list of text encodings, refreshes the caption and the toolbar's toggle buttons, gives the
// results list its images, accepts dropped files and, on the first run after installation,
// arms the Getting Started timer.
void PostCreateInit(TVLMQEForm& form);

// Gives the results list its small images: one per message type order (0 error, 1 warning,
// 2 message, 3 comment).
void SetResultsListImages(TVLMQEForm& form);
// The image of a type order in a list that got its images; a null icon otherwise.
QIcon ResultsListImage(const QTreeWidget* list, int typeOrder);

// Enables or disables the main form (nothing without one).
void EnableMainForm(bool enable);

// The first-run timer PostCreateInit made (null when it made none).
QTimer* GettingStartedTimer(TVLMQEForm& form);
