// The chain scripts' own leading options ("--fs LAYOUT", "--exclude PATTERN", "--keep-clutter"):
// cases shared by the shell scripts' test and the batch files' test under Wine. The scripts run
// with stand-ins for the programs that log how they were started, so what is checked is only which
// arguments reach which program.
#pragma once

#include <string>
#include <vector>

namespace chain_layout {

// One program start: its name (without ".exe") and its arguments.
using call = std::vector<std::string>;

struct script_case {
    const char* title;
    const char* script;  // "all" or "all_cd80"; the test adds ".sh" or ".bat"
    std::vector<std::string> args;
    int status;
    std::vector<call> calls;  // in order; none when the script refuses its arguments
};

// dirscan as the scripts start it when no option of theirs changes its exclusions.
inline call dirscan_leaving_out_clutter(const call& more = {}) {
    call c = {"dirscan", "-x", ".DS_Store", "-x", "Thumbs.db", "-x", "desktop.ini", "-x", "._*"};
    c.insert(c.end(), more.begin(), more.end());
    return c;
}

// deal's options are checked first ("deal --check ..."), before anything is written.
inline std::vector<call> chain(const call& weigher, const call& deal,
                               const call& dirscan = dirscan_leaving_out_clutter()) {
    call check = deal;
    check.insert(check.begin() + 1, "--check");
    return {check, dirscan, weigher, deal, {"movegen"}};
}

// The same after the script asked deal for the capacity of a medium given by its name (the
// stand-in answers nothing, so weigher is told no capacity).
inline std::vector<call> chain_after_query(const std::string& medium, const call& weigher,
                                           const call& deal) {
    std::vector<call> calls = chain(weigher, deal);
    calls.insert(calls.begin() + 1, {"deal", "-m", medium});
    return calls;
}

inline const std::vector<script_case>& cases() {
    static const std::vector<script_case> all = {
        {"no arguments",
         "all",
         {},
         0,
         chain({"weigher", "-fs", "iso", "-c", "4706054144"}, {"deal"})},
        {"deal's options only",
         "all",
         {"-s", "700", "-t", "1"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "700"}, {"deal", "-s", "700", "-t", "1"})},
        {"a layout",
         "all",
         {"--fs", "iso", "-s", "700"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "700"}, {"deal", "-s", "700"})},
        {"a layout alone",
         "all",
         {"--fs", "udf"},
         0,
         chain({"weigher", "-fs", "udf", "-c", "4706054144"}, {"deal"})},
        // (Wine's cmd /c drops a lone "%" before any script sees it, so there is none here.)
        {"a layout, then a path with spaces and cmd's operators",
         "all",
         {"--fs", "bytes", "-f", "list (1) & b.txt", "-s", "dvd+r"},
         0,
         chain_after_query("dvd+r", {"weigher", "-fs", "bytes"},
                           {"deal", "-f", "list (1) & b.txt", "-s", "dvd+r"})},
        // Only a leading --fs is the script's: anywhere else it is deal's, which refuses it.
        {"--fs after deal's options",
         "all",
         {"-s", "700", "--fs", "iso"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "700"}, {"deal", "-s", "700", "--fs", "iso"})},
        {"--fs without a layout", "all", {"--fs"}, 2, {}},
        {"--fs with an empty layout", "all", {"--fs", "", "-s", "700"}, 2, {}},
        {"the CD chain",
         "all_cd80",
         {"-t", "1"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "736014336"},
               {"deal", "-s", "736014336", "-t", "1"})},
        {"the CD chain with a layout",
         "all_cd80",
         {"--fs", "any", "-t", "1", "-s", "cd74"},
         0,
         chain_after_query("cd74", {"weigher", "-fs", "any"},
                           {"deal", "-s", "736014336", "-t", "1", "-s", "cd74"})},
        {"patterns left out besides the clutter",
         "all",
         {"--exclude", "*.tmp", "--exclude", "it's (1) & b", "-s", "700"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "700"}, {"deal", "-s", "700"},
               dirscan_leaving_out_clutter({"-x", "*.tmp", "-x", "it's (1) & b"}))},
        {"the clutter kept",
         "all",
         {"--keep-clutter", "--fs", "iso"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "4706054144"}, {"deal"}, {"dirscan"})},
        {"the clutter kept, a pattern left out",
         "all",
         {"--exclude", "._*", "--keep-clutter"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "4706054144"}, {"deal"}, {"dirscan", "-x", "._*"})},
        {"--exclude without a pattern", "all", {"--exclude"}, 2, {}},
        {"--exclude with an empty pattern", "all", {"--exclude", "", "-s", "700"}, 2, {}},
        {"the CD chain with all.sh's options",
         "all_cd80",
         {"--exclude", "*.iso", "--keep-clutter", "--fs", "udf", "-t", "1"},
         0,
         chain({"weigher", "-fs", "udf", "-c", "736014336"}, {"deal", "-s", "736014336", "-t", "1"},
               {"dirscan", "-x", "*.iso"})},
        {"the CD chain, --exclude without a pattern", "all_cd80", {"--exclude"}, 2, {}},
        // Questions and refusals that must not start the chain: at most deal's usage or
        // weigher's, for the text.
        {"--help", "all", {"--help"}, 0, {{"deal", "--help"}}},
        {"--help after a layout", "all", {"--fs", "iso", "--help"}, 0, {{"deal", "--help"}}},
        {"--version", "all", {"--version"}, 0, {}},
        {"the CD chain's --help", "all_cd80", {"--help"}, 0, {{"deal", "--help"}}},
        {"the CD chain's --version", "all_cd80", {"--version"}, 0, {}},
        {"an unknown layout", "all", {"--fs", "hfs", "-s", "700"}, 2, {{"weigher", "--help"}}},
        {"the CD chain, --fs without a layout", "all_cd80", {"--fs"}, 2, {}},
        {"the CD chain, --fs with an empty layout", "all_cd80", {"--fs", ""}, 2, {}},
        // --split: weigher splits folders larger than the capacity; it needs one.
        {"--split",
         "all",
         {"--split", "-s", "700"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "700", "-split"}, {"deal", "-s", "700"})},
        {"--split and a layout, either order",
         "all",
         {"--split", "--fs", "iso", "-t", "1"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "4706054144", "-split"}, {"deal", "-t", "1"})},
        {"a layout and --split",
         "all",
         {"--fs", "iso", "--split"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "4706054144", "-split"}, {"deal"})},
        {"--split twice", "all", {"--split", "--split"}, 2, {}},
        {"--split where deal only answers -m",
         "all",
         {"--split", "-m", "cd74"},
         2,
         {{"deal", "--check", "-m", "cd74"}}},
        {"a capacity weigher cannot take is left to deal",
         "all",
         {"-s", "0"},
         0,
         chain({"weigher", "-fs", "iso"}, {"deal", "-s", "0"})},
        {"the CD chain with --split",
         "all_cd80",
         {"--split", "-t", "1"},
         0,
         chain({"weigher", "-fs", "iso", "-c", "736014336", "-split"},
               {"deal", "-s", "736014336", "-t", "1"})},
        {"the CD chain with a layout and --split",
         "all_cd80",
         {"--fs", "udf", "--split"},
         0,
         chain({"weigher", "-fs", "udf", "-c", "736014336", "-split"},
               {"deal", "-s", "736014336"})},
    };
    return all;
}

// The program starts an args.log holds: each start's lines, closed by an empty line.
inline std::vector<call> calls_in_log(const std::string& log) {
    std::vector<call> calls;
    call current;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            calls.push_back(current);
            current.clear();
        } else {
            if (current.empty() && line.size() > 4 && line.substr(line.size() - 4) == ".exe")
                line.resize(line.size() - 4);
            current.push_back(line);
        }
        start = end + 1;
    }
    return calls;
}

}  // namespace chain_layout
