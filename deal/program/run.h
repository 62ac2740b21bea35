// deal's run sequence after the command line: read the size list, search, write the results.
// Every failure is raised as a ko_error.
#pragma once

#include "model/deal_settings.h"

void run_deal(const deal_settings& settings);
