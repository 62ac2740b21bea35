// Shows a ko_error in the layout of its program and answers the exit status of a failed run.
#pragma once

#include "ko_error.h"

namespace platform {

constexpr int exit_success = 0;
constexpr int exit_error = 1;  // an error was reported
constexpr int exit_usage = 2;  // the command line was not accepted

int report_deal_error(const ko_error& error);  // deal's layout; returns exit_error
int report_tool_error(const ko_error& error);  // the layout of the other programs
}  // namespace platform
