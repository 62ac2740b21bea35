#include "script.h"

#include <map>
#include <set>

#include "platform.h"
#include "text_lines.h"

bool read_script(const std::string& bytes, script& out, script_failure& failure) {
    out = script();
    for (const std::string& line : split_lines(bytes)) {
        line_reading reading = read_script_line(line);
        out.lines.push_back(line);
        if (!reading.accepted) {
            failure = {out.lines.size(), line, reading.reason};
            return false;
        }
        out.steps.push_back(reading.step);
    }
    return true;
}

namespace {

std::string child(const std::string& disc, const std::string& name) {
    return disc + "/" + name;
}

std::string on_disk(const std::string& base, const std::string& path) {
    return base + "/" + path;
}

// The folder that holds `path`, "" for the top.
std::string parent_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The folder a folder step makes or removes: the disc folder, or one inside it.
std::string folder_of(const script_step& step) {
    return step.name.empty() ? step.disc : child(step.disc, step.name);
}

// The folder as the steps played so far would leave it. Paths are "NAME", "a/b", "N",
// "N/NAME" or "N/a/b"; a path the steps have not touched is looked up on disk.
class folder_model {
  public:
    explicit folder_model(const std::string& base_) : base(base_) {}

    enum class state { absent, entry, made_folder, real_folder, unknown };

    state at(const std::string& path) const {
        auto known = changed.find(path);
        if (known != changed.end())
            return known->second;
        // Below a folder the steps made, moved or removed, nothing is on disk yet.
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            if (changed.count(path.substr(0, slash)) != 0)
                return state::absent;
        }
        platform::entry_info info = platform::examine_entry(on_disk(base, path).c_str());
        if (info.error != 0 && info.kind != platform::entry_kind::missing)
            return state::unknown;
        if (info.kind == platform::entry_kind::missing)
            return state::absent;
        return info.kind == platform::entry_kind::folder ? state::real_folder : state::entry;
    }

    bool is_folder(const std::string& path) const {
        state s = at(path);
        return s == state::made_folder || s == state::real_folder;
    }

    void set(const std::string& path, state s) { changed[path] = s; }

    // True when neither path was changed by a step played so far and both name one file on disk.
    bool same_file_on_disk(const std::string& a, const std::string& b) const {
        if (touched(a) || touched(b))
            return false;
        return platform::same_file(on_disk(base, a).c_str(), on_disk(base, b).c_str());
    }

    // Disc folders with a move back that found its entry already in place.
    void note_back_in_place(const std::string& disc) { back_in_place.insert(disc); }
    bool had_back_in_place(const std::string& disc) const { return back_in_place.count(disc) != 0; }

    // The entries folder `path` would hold; false when they cannot be read.
    bool entries_of(const std::string& path, std::set<std::string>& names) const;

  private:
    // True when a step changed the path or a folder above it.
    bool touched(const std::string& path) const {
        if (changed.count(path) != 0)
            return true;
        for (size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            if (changed.count(path.substr(0, slash)) != 0)
                return true;
        }
        return false;
    }

    std::string base;
    std::map<std::string, state> changed;
    std::set<std::string> back_in_place;
};

// A move script that stopped part way leaves the entries it never moved in place, and their
// folder perhaps unmade: the undo treats those moves back (and that folder's rmdir) as done, so
// it still brings back what was moved.
bool already_back(const folder_model& model, const script_step& step) {
    folder_model::state here = model.at(step.name);
    return here != folder_model::state::absent && here != folder_model::state::unknown;
}

bool folder_model::entries_of(const std::string& path, std::set<std::string>& names) const {
    names.clear();
    if (at(path) == state::real_folder) {
        platform::directory* dir = platform::open_directory(on_disk(base, path).c_str());
        if (dir == nullptr)
            return false;
        std::string name;
        while (platform::read_directory(dir, name)) {
            if (name != "." && name != "..")
                names.insert(name);
        }
        platform::close_directory(dir);
    }
    std::string prefix = path + "/";
    for (auto it = changed.lower_bound(prefix);
         it != changed.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        std::string name = it->first.substr(prefix.size());
        if (name.find('/') != std::string::npos)
            continue;  // deeper: its folder here is a change of its own
        if (it->second == state::absent) {
            names.erase(name);
        } else {
            names.insert(name);
        }
    }
    return true;
}

using state = folder_model::state;

// Empty when the step would succeed on `model`, which it then changes as the step would; else
// why it would fail.
std::string play_step(folder_model& model, const script_step& step, run_mode mode) {
    const std::string& n = step.disc;
    switch (step.kind) {
        case step_kind::make_folder: {
            std::string folder = folder_of(step);
            if (!step.name.empty() && !model.is_folder(parent_of(folder)))
                return "folder " + parent_of(folder) + " does not exist";
            if (mode.resuming && model.at(folder) == state::real_folder)
                return "";
            if (model.at(folder) != state::absent)
                return folder + " already exists";
            model.set(folder, state::made_folder);
            return "";
        }
        case step_kind::move_in: {
            state source = model.at(step.name);
            if (source == state::entry && model.same_file_on_disk(step.name, child(n, step.name))) {
                model.set(step.name, state::absent);
                return "";
            }
            state moved = model.at(child(n, step.name));
            if (source == state::absent && mode.resuming && moved != state::absent &&
                moved != state::unknown)
                return "";
            if (source == state::absent)
                return step.name + " does not exist";
            if (source == state::unknown)
                return step.name + " cannot be examined";
            if (step.name.substr(0, step.name.find('/')) == n)
                return "a folder cannot move into itself";
            std::string into = parent_of(child(n, step.name));
            if (!model.is_folder(into))
                return "folder " + into + " does not exist";
            if (model.at(child(n, step.name)) != state::absent) {
                return child(n, step.name) + " already exists";
            }
            model.set(step.name, state::absent);
            model.set(child(n, step.name), state::entry);
            return "";
        }
        case step_kind::move_back: {
            state source = model.at(child(n, step.name));
            if (source == state::entry && model.same_file_on_disk(child(n, step.name), step.name)) {
                model.set(child(n, step.name), state::absent);
                return "";
            }
            if (source == state::absent && already_back(model, step)) {
                model.note_back_in_place(n);
                return "";
            }
            if (source == state::absent)
                return child(n, step.name) + " does not exist";
            if (source == state::unknown)
                return child(n, step.name) + " cannot be examined";
            if (model.at(step.name) != state::absent)
                return step.name + " already exists";
            std::string home = parent_of(step.name);
            if (!home.empty() && !model.is_folder(home))
                return "folder " + home + " does not exist";
            model.set(child(n, step.name), state::absent);
            model.set(step.name, state::entry);
            return "";
        }
        case step_kind::remove_folder: {
            std::string folder = folder_of(step);
            if (model.at(folder) == state::absent && model.had_back_in_place(n))
                return "";
            if (!model.is_folder(folder))
                return "folder " + folder + " does not exist";
            std::set<std::string> names;
            if (!model.entries_of(folder, names))
                return "folder " + folder + " cannot be read";
            if (!names.empty())
                return "folder " + folder + " would not be empty";
            model.set(folder, state::absent);
            return "";
        }
    }
    return "unknown step";
}

bool is_missing(const std::string& path) {
    return platform::examine_entry(path.c_str()).kind == platform::entry_kind::missing;
}

bool is_folder(const std::string& path) {
    return platform::examine_entry(path.c_str()).kind == platform::entry_kind::folder;
}

// Finishes a move cut between its link and its unlink: the destination holds the file already.
bool finish_half_move(const std::string& from, const std::string& to, int& error) {
    if (!platform::same_file(from.c_str(), to.c_str()))
        return false;
    error = platform::remove_file(from.c_str());
    return true;
}

// 0 when the step is done, else the system's error number.
int do_step(const std::string& base, const script_step& step, run_mode mode) {
    const std::string& n = step.disc;
    const std::string here = on_disk(base, step.name), there = on_disk(base, child(n, step.name));
    int error = 0;
    switch (step.kind) {
        case step_kind::make_folder:
            if (mode.resuming && is_folder(on_disk(base, folder_of(step))))
                return 0;
            return platform::make_directory(on_disk(base, folder_of(step)).c_str());
        case step_kind::move_in:
            if (finish_half_move(here, there, error))
                return error;
            if (mode.resuming && is_missing(here) && !is_missing(there))
                return 0;  // moved by the run that stopped
            return platform::rename_no_replace(here.c_str(), there.c_str());
        case step_kind::move_back:
            if (finish_half_move(there, here, error))
                return error;
            if (is_missing(there) && !is_missing(here))
                return 0;  // never moved: already back
            return platform::rename_no_replace(there.c_str(), here.c_str());
        case step_kind::remove_folder:
            if (is_missing(on_disk(base, folder_of(step))))
                return 0;  // never made; the check allowed it only after a move back in place
            return platform::remove_directory(on_disk(base, folder_of(step)).c_str());
    }
    return 0;
}

}  // namespace

bool check_script(const std::string& base, const script& s, script_failure& failure,
                  run_mode mode) {
    folder_model model(base);
    for (size_t i = 0; i < s.steps.size(); ++i) {
        std::string problem = play_step(model, s.steps[i], mode);
        if (!problem.empty()) {
            failure = {i + 1, s.lines[i], problem};
            return false;
        }
    }
    return true;
}

bool run_script(const std::string& base, const script& s, script_failure& failure, run_mode mode) {
    for (size_t i = 0; i < s.steps.size(); ++i) {
        int error = do_step(base, s.steps[i], mode);
        if (error != 0) {
            failure = {i + 1, s.lines[i], platform::error_text(error)};
            return false;
        }
    }
    return true;
}

std::string describe_step(const script_step& step) {
    switch (step.kind) {
        case step_kind::make_folder:
            return "mkdir " + folder_of(step);
        case step_kind::move_in:
            return "move " + step.name + " -> " + child(step.disc, step.name);
        case step_kind::move_back:
            return "move " + child(step.disc, step.name) + " -> " + step.name;
        case step_kind::remove_folder:
            return "rmdir " + folder_of(step);
    }
    return "";
}
