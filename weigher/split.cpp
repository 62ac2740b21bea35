#include "split.h"

#include <algorithm>

#include "entry_names.h"
#include "platform.h"
#include "size_list_writer.h"
#include "sum_list_room.h"

namespace {

// A folder between the top and a piece: it is made on the disc to hold the piece.
struct parent_folder {
    disc_entry entry;
    int32_t iso_level;
    int32_t udf_level;
    bool udf_relocated;
};

// Where an entry sits in the ISO 9660 trees, per layout.
struct levels {
    int32_t iso = 2;
    int32_t udf = 2;
    bool udf_relocated = false;
};

// What `m` adds to a disc in `layout` with the folders of `chain` around it, outermost first.
int64_t chained_size(disc_layout layout, const std::vector<parent_folder>& chain,
                     const measured_entry& m, int32_t identifier) {
    nested_size s = layout == disc_layout::iso ? m.iso : m.udf;
    disc_entry e = m.entry;
    for (size_t k = chain.size(); k-- > 0;) {
        const parent_folder& p = chain[k];
        bool iso = layout == disc_layout::iso;
        s = folder_size(layout, p.entry, {e}, {s}, iso ? p.iso_level : p.udf_level,
                        iso ? false : p.udf_relocated);
        e = p.entry;
    }
    return s.bytes + top_allowance(layout, e, s, identifier);
}

int64_t sized(const split_rules& rules, const std::vector<parent_folder>& chain,
              const measured_entry& m, int32_t identifier) {
    switch (rules.fs) {
        case weigher_fs::bytes:
            break;
        case weigher_fs::iso:
            return chained_size(disc_layout::iso, chain, m, identifier);
        case weigher_fs::udf:
            return chained_size(disc_layout::udf, chain, m, identifier);
        case weigher_fs::any:
            return std::max(chained_size(disc_layout::iso, chain, m, identifier),
                            chained_size(disc_layout::udf, chain, m, identifier));
    }
    // Each parent folder takes one block of its own, as a folder does when weighed whole.
    return m.bytes + static_cast<int64_t>(chain.size()) * rules.request.block;
}

// The names in the folder at `path`, in byte order so that the list does not depend on the
// order the file system keeps. Empty when it cannot be read; measuring then says so.
std::vector<std::string> names_in(const std::string& path, const measure_request& request) {
    std::vector<std::string> names;
    platform::directory* dir = platform::open_directory(path.c_str());
    if (dir == nullptr)
        return names;
    std::string name;
    while (platform::read_directory(dir, name)) {
        if (name != "." && name != ".." && !left_out_below(request, name))
            names.push_back(name);
    }
    platform::close_directory(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class splitter {
  public:
    splitter(const split_rules& rules, int32_t identifier, progress_meter& progress,
             std::vector<entry_problem>& problems)
        : rules(rules), identifier(identifier), progress(progress), problems(problems) {}

    void add(const std::string& path, const measured_entry& m, const levels& at) {
        int64_t size = sized(rules, chain, m, identifier) +
                       (rules.sha256_lists ? sum_list_bytes(path, rules.request) : 0);
        bool fits = rules.capacity == 0 || size <= rules.capacity;
        if (!chain.empty() && (path_parts(path).empty() || !name_fits_size_list(path)))
            problems.push_back({path, &texts::unscriptable_name, size, rules.capacity});
        if (fits || m.entry.kind != disc_kind::folder || !rules.split) {
            if (!fits) {
                const texts::fixed_text* what = m.entry.kind == disc_kind::folder
                                                    ? &texts::folder_too_large
                                                    : &texts::file_too_large;
                problems.push_back({path, what, size, rules.capacity});
            }
            pieces.push_back({path, size});
            return;
        }
        split_folder(path, m, at);
    }

    std::vector<sized_piece> pieces;

  private:
    void split_folder(const std::string& path, const measured_entry& m, const levels& at) {
        std::vector<std::string> names = names_in(path, rules.request);
        if (names.empty()) {
            // Nothing to take out: the folder alone is larger than a disc.
            int64_t size = sized(rules, chain, m, identifier);
            problems.push_back({path, &texts::folder_too_large, size, rules.capacity});
            pieces.push_back({path, size});
            return;
        }
        chain.push_back({m.entry, at.iso, at.udf, at.udf_relocated});
        levels below;
        bool iso_moved = false;
        below.iso = child_level(disc_layout::iso, at.iso, iso_moved);
        below.udf = child_level(disc_layout::udf, at.udf, below.udf_relocated);
        for (const std::string& name : names) {
            std::string child = path + "/" + name;
            measured_entry c = measure_tree(child, name, rules.request, below.iso, below.udf,
                                            below.udf_relocated, progress);
            add(child, c, below);
        }
        chain.pop_back();
    }

    const split_rules& rules;
    int32_t identifier;  // of the top-level entry, whose record every piece needs
    progress_meter& progress;
    std::vector<entry_problem>& problems;
    std::vector<parent_folder> chain;
};

}  // namespace

std::vector<sized_piece> pieces_of(const split_rules& rules, const std::string& name,
                                   const measured_entry& m, int32_t identifier,
                                   progress_meter& progress, std::vector<entry_problem>& problems) {
    splitter s(rules, identifier, progress, problems);
    s.add(name, m, levels());
    return s.pieces;
}
