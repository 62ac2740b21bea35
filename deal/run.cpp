#include "run.h"

void run_deal(deal_settings&) {}
