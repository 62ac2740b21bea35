#include "command_line.h"

bool parse_command_line(int, char**, deal_settings&) { return true; }
void print_usage() {}
