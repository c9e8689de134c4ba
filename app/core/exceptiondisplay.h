// The application's standard display of an exception that reached the top of an event or of
// start-up: a plain error box with the exception's class name and message.
#pragma once

#include <exception>

void ShowApplicationException(const std::exception& error);
