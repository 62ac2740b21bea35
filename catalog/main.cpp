// catalog: records a set of discs (make), finds files in the records (find), and tells the room
// the records take before packing (room) and the set's label (label).
#include <algorithm>
#include <cstdio>

#include "chain_files.h"
#include "command_line.h"
#include "error_report.h"
#include "first_contact.h"
#include "platform.h"
#include "room.h"

namespace {

// Parses the command line, runs the chosen command and turns its outcome into the exit code. main
// deals with first-contact answers and usage errors before `run` is entered, and catches the
// ko_error a command raises. Of the commands, make and room take the chain folder's lock, before
// doing anything else.
int run(const catalog_arguments& a) {
    switch (a.command) {
        case catalog_command::make:
            lock_chain_folder();
            run_make(a.make);
            return platform::exit_success;
        case catalog_command::find:
            // Finding nothing gives exit_error although nothing failed, which is why main maps
            // real errors of find to another code.
            return run_find(a.find, stdout) ? platform::exit_success : platform::exit_error;
        case catalog_command::room: {
            lock_chain_folder();
            int64_t room = run_room(a.make.label);
            // With capacity 0 the room is printed alone; otherwise the bytes left follow it, and
            // bytes_left raises when there are none.
            if (a.make.capacity == 0)
                std::printf("%lld\n", static_cast<long long>(room));
            else
                std::printf("%lld %lld\n", static_cast<long long>(room),
                            static_cast<long long>(bytes_left(a.make.capacity, room)));
            return platform::exit_success;
        }
        case catalog_command::label: {
            std::string assignment;
            uint32_t discs = 1;
            // Without a readable c1.txt the label is chosen for one disc, and an empty assignment
            // counts as one disc too.
            if (read_whole("c1.txt", assignment))
                discs =
                    static_cast<uint32_t>(std::max<size_t>(1, read_assignment("c1.txt").size()));
            std::printf("%s\n", choose_label(a.make.label, discs).c_str());
            return platform::exit_success;
        }
    }
    return platform::exit_error;
}

}  // namespace

int main(int argc, char** argv) {
    platform::init_console();
    if (answered_first_contact(argc, argv, "catalog", [] { print_catalog_usage(stdout); }))
        return platform::exit_success;
    catalog_arguments arguments;
    if (!parse_catalog_arguments(argc, argv, arguments)) {
        print_catalog_usage();
        return platform::exit_usage;
    }
    try {
        return run(arguments);
    } catch (ko_error error) {
        platform::report_tool_error(error);
        // The finder's 1 means "nothing found": its errors answer 2, as grep's do.
        return arguments.command == catalog_command::find ? platform::exit_usage
                                                          : platform::exit_error;
    }
}
