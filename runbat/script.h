// A whole move or undo script: read from its bytes (CR LF or LF line ends), checked step by
// step against the folder it will change, then run. Nothing changes unless every line is
// understood and every step would succeed on the folder as the steps before it leave it.
#pragma once

#include <string>
#include <vector>

#include "script_line.h"

struct script {
    std::vector<std::string> lines;  // as written, for messages
    std::vector<script_step> steps;  // one per line
};

// What stopped a script: the line (counted from 1), its text and why.
struct script_failure {
    size_t line_number = 0;
    std::string line;
    std::string reason;
};

// Reads every line of `bytes`; false, with the first refused line, when one is not understood.
bool read_script(const std::string& bytes, script& out, script_failure& failure);

// How a run takes a folder that an earlier run of a move script may have left part way.
// A move whose file system cannot rename without replacing links the new name, then unlinks the
// old one; cut between the two, it leaves both names on one file. Every run takes such a pair,
// neither name touched by an earlier step, as that step half done and finishes it by removing
// the step's source name. A move script run again after it stopped (`resuming`) also takes a
// disc folder that exists and an entry already in its disc folder as steps done.
struct run_mode {
    bool resuming = false;
};

// Plays the steps against the entries of folder `base` in memory; false, with the first step
// that would fail, when one would. Changes nothing on disk.
bool check_script(const std::string& base, const script& s, script_failure& failure,
                  run_mode mode = {});

// Runs the steps in folder `base`, never replacing an entry; false, with the failed step, at the
// first one that fails (the steps before it stay done).
bool run_script(const std::string& base, const script& s, script_failure& failure,
                run_mode mode = {});

// The step as it would be done, for the dry run: "mkdir 0", "move a.txt -> 0/a.txt", ...
std::string describe_step(const script_step& step);
