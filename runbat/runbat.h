#pragma once
// runbat: placeholder until the program is written.
int run_runbat(int argc, char** argv);
