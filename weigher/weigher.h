#pragma once
// weigher: placeholder until the program is written.
int run_weigher(int argc, char** argv);
