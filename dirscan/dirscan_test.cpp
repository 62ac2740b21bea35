/*
 * Checks the name rules, the folder reading, the name check and the list writing of dirscan
 * against real files in folders made for the purpose. A test that touches the disk builds its own
 * temp_folder, so tests share only process-wide state: the current folder and the allocation
 * failure switch, which the tests that change them put back. Errors are caught by raised_by and
 * compared by their fixed place values and, in places, their Shift-JIS message.
 */
#include "dirscan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "error_places.h"
#include "ko_alloc.h"
#include "set_records.h"
#include "texts.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with its contents.
struct temp_folder {
    fs::path path;
    temp_folder() {
        // The random suffix keeps test processes running side by side out of each other's folders;
        // whatever an earlier run left under the same name is cleared before the folder is made.
        path =
            fs::temp_directory_path() / ("dirscan-unit-" + std::to_string(std::random_device{}()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // remove_all deletes a symbolic link itself and not what it points to, so a link to /dev/full
    // in the folder leaves the device alone.
    ~temp_folder() { fs::remove_all(path); }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk when touch returns.
    void touch(const std::string& name) const { std::ofstream(path / name) << "x"; }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

// Binary mode keeps "\r\n" as two bytes on every platform, which the byte comparisons need. A file
// that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ko_array<ko_string> list_of(const std::vector<std::string>& names) {
    ko_array<ko_string> list;
    for (const std::string& n : names) list.append(ko_string(n.c_str()));
    return list;
}

// Runs `f` and answers the ko_error it raised; fails the test when it raised none.
template <class F>
ko_error raised_by(F f) {
    try {
        f();
    } catch (ko_error e) {
        return e;
    }
    ADD_FAILURE() << "no ko_error raised";
    return ko_error("none", "none", 0);
}

// The comparison is exact in case and spaces: "deal.exe" is excluded while "Deal.exe" and
// "deal.exe " are listed. ".discdeal-tmp" counts as an ending after any beginning, even an empty
// one, but one more byte after it ("a.discdeal-tmp~") makes it a user's name.
TEST(dirscan_names, the_system_files_are_excluded_byte_for_byte) {
    for (const char* name :
         {".", "..", "all.bat", "all_cd80.bat", "dirscan.exe", "weigher.exe", "deal.exe",
          "movegen.exe", "filelist.txt", "sizelist.txt", "c1.txt", "c2.txt", "b.bat", "b2.bat",
          ".discdeal", "c1.txt.discdeal-tmp", "photo.jpg.discdeal-tmp", ".discdeal-tmp"}) {
        EXPECT_TRUE(is_excluded_name(name)) << name;
    }
    for (const char* name : {"Deal.exe", "DEAL.EXE", "deal.exe ", " deal.exe", "deal", "b.bat.txt",
                             "C1.txt", "...", "0", "filelist.txt~", "b3.bat", ".discdeal2",
                             "discdeal", "a.discdeal-tmp~", "a.discdeal-TMP"}) {
        EXPECT_FALSE(is_excluded_name(name)) << name;
    }
}

// What a killed writer left of the chain's own files goes; a name of the user's that only ends
// like a temporary, and a folder of that name, stay.
TEST(dirscan_read, the_next_run_removes_stale_temporaries) {
    temp_folder folder;
    for (const char* name : {"filelist.txt.discdeal-tmp", "c1.txt.discdeal-tmp",
                             "b2.bat.discdeal-tmp", "mine.discdeal-tmp"})
        folder.touch(name);
    fs::create_directory(folder.path / "b.bat.discdeal-tmp");
    // remove_stale_temporaries takes no path and works in the current folder, so the test has to
    // move there. It moves back before temp_folder's destructor runs, because some systems refuse
    // to remove a folder that is current.
    fs::path was = fs::current_path();
    fs::current_path(folder.path);
    remove_stale_temporaries();
    fs::current_path(was);
    EXPECT_FALSE(fs::exists(folder.path / "filelist.txt.discdeal-tmp"));
    EXPECT_FALSE(fs::exists(folder.path / "c1.txt.discdeal-tmp"));
    EXPECT_FALSE(fs::exists(folder.path / "b2.bat.discdeal-tmp"));
    EXPECT_TRUE(fs::exists(folder.path / "mine.discdeal-tmp"));
    EXPECT_TRUE(fs::is_directory(folder.path / "b.bat.discdeal-tmp"));
}

// Blanks are refused only at the start: "trailing " and "in\tside" pass. The Shift-JIS row has
// 0x5C, the byte of "\", as the second half of a character and must still be usable.
TEST(dirscan_names, names_the_chain_cannot_carry_are_unusable) {
    struct row {
        const char* name;
        bool usable;
    } rows[] = {
        {"a.mp3", true},      {"b c.txt", true},     {"trailing ", true},
        {"in\tside", true},   {"100%.txt", true},    {"\x95\x5c.txt", true},  // Shift-JIS
        {"日本語.txt", true}, {"line\nfeed", false}, {"carriage\rreturn", false},
        {" leading", false},  {"\tleading", false},  {"quo\"te", false},
        {"\"", false},        {"end\n", false},
    };
    for (const row& r : rows) EXPECT_EQ(is_usable_name(r.name), r.usable) << r.name;
}

TEST(dirscan_read, lists_every_entry_but_the_excluded_ones) {
    temp_folder folder;
    for (const char* name :
         {"a.mp3", "b c.txt", "deal.exe", "Deal.exe", "filelist.txt", "b2.bat", "%1.txt"}) {
        folder.touch(name);
    }
    fs::create_directory(folder.path / "0");  // a disc folder of an earlier run
    ko_array<ko_string> names;
    read_folder_names(folder.path.string().c_str(), names);
    // The order of folder entries is unspecified, so both sides are compared as sorted multisets;
    // unlike a set, these would also show a name listed twice.
    std::multiset<std::string> got;
    for (uint32_t i = 0; i < names.count(); ++i) got.insert(names[i].text());
    EXPECT_EQ(got, (std::multiset<std::string>{"a.mp3", "b c.txt", "Deal.exe", "%1.txt", "0"}));
}

// A set's catalog and page are the chain's own records; a file of the user's named like one is
// not, whatever it holds, nor a record under another name.
TEST(dirscan_read, leaves_out_the_sets_records_only) {
    temp_folder folder;
    // An entry is left out only when its name and its first bytes both fit. The listed rows each
    // break one half: other text, no bytes at all, a catalog line with 2 in place of 1, another
    // ending, or nothing in front of ".catalog.txt".
    struct row {
        const char* name;
        std::string bytes;
        bool listed;
    } rows[] = {
        {"OLD_SET.catalog.txt", "discdeal-catalog\t1\nOLD_SET\t0\ta\t1\t2026-01-01T00:00:00Z\tx\n",
         false},
        {"OLD_SET.catalog.html", page_first_lines + std::string("<html>"), false},
        {"mine.catalog.txt", "my own notes\n", true},
        {"mine.catalog.html", "<!DOCTYPE html>\n<html>", true},
        {"empty.catalog.txt", "", true},
        {"version 2.catalog.txt", "discdeal-catalog\t2\n", true},
        {"copy of catalog.txt.bak", "discdeal-catalog\t1\n", true},
        {".catalog.txt", "discdeal-catalog\t1\n", true},
    };
    std::multiset<std::string> expected;
    for (const row& r : rows) {
        // Written in binary so that "\n" stays one byte and the first lines match exactly.
        std::ofstream(folder.file(r.name), std::ios::binary) << r.bytes;
        if (r.listed)
            expected.insert(r.name);
    }
    fs::create_directory(folder.path / "folder.catalog.txt");  // a folder is the user's
    expected.insert("folder.catalog.txt");
    ko_array<ko_string> names;
    read_folder_names(folder.path.string().c_str(), names);
    std::multiset<std::string> got;
    for (uint32_t i = 0; i < names.count(); ++i) got.insert(names[i].text());
    EXPECT_EQ(got, expected);
}

TEST(dirscan_read, a_missing_folder_raises_line_13) {
    temp_folder folder;
    ko_array<ko_string> names;
    ko_error e = raised_by([&] { read_folder_names(folder.file("missing").c_str(), names); });
    EXPECT_STREQ(e.source_file, "dirscan");
    EXPECT_EQ(e.source_line, place::dirscan::folder_open);
    EXPECT_STREQ(e.message_text(), texts::folder_open.sjis);
}

TEST(dirscan_read, no_storage_for_a_name_raises_the_string_error) {
    temp_folder folder;
    folder.touch("a.mp3");
    ko_array<ko_string> names;
    // Armed after the setup, so that the failure falls inside read_folder_names, and reset before
    // the expectations run. The error must arrive with ko_string's own source and place, not
    // relabelled as dirscan's.
    ko_alloc_testing::fail_after(0);
    ko_error e = raised_by([&] { read_folder_names(folder.path.string().c_str(), names); });
    ko_alloc_testing::reset();
    EXPECT_EQ(e.error_code(), 1);
    EXPECT_STREQ(e.source_file, "ko_string");
    EXPECT_EQ(e.source_line, place::ko_string::construct);
}

TEST(dirscan_check, prints_every_unusable_name_then_raises_line_30) {
    ko_array<ko_string> names = list_of({"good", "bad\nname", " lead", "fine too", "q\"uote"});
    std::FILE* out = std::tmpfile();
    // ASSERT ends the test here, since check_names would otherwise be handed a null stream.
    ASSERT_NE(out, nullptr);
    ko_error e = raised_by([&] { check_names(names, out); });
    EXPECT_EQ(e.source_line, place::dirscan::unusable_name);
    EXPECT_STREQ(e.message_text(), texts::unusable_name.sjis);
    // C requires a repositioning between writing to a stream and reading from it; this one also
    // goes back to the first byte.
    std::rewind(out);
    char buffer[256] = {};
    size_t got = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    // All three bad names are reported, not just the first. The line feed appears as \x0A so that
    // each name keeps to one line, and the quotes make the leading space visible; a quote inside a
    // name is printed as it is.
    EXPECT_EQ(std::string(buffer, got), "\"bad\\x0Aname\"\n\" lead\"\n\"q\"uote\"\n");
}

TEST(dirscan_check, usable_names_pass_silently) {
    ko_array<ko_string> names = list_of({"a.mp3", "b c.txt"});
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    check_names(names, out);
    // A position of 0 shows that nothing was written.
    EXPECT_EQ(std::ftell(out), 0);
    std::fclose(out);
}

TEST(dirscan_write, each_name_is_followed_by_an_empty_line) {
    struct row {
        std::vector<std::string> names;
        std::string bytes;
    } rows[] = {
        {{"a.mp3", "b c.txt"}, "a.mp3\r\n\r\nb c.txt\r\n\r\n"},
        {{}, ""},
        {{"\x83\x5c\x83\x74\x83\x67.txt"}, "\x83\x5c\x83\x74\x83\x67.txt\r\n\r\n"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        // The old text is 29 bytes and the longest new list 20, so a list written over it without
        // cutting the file would leave a visible tail.
        std::ofstream(folder.path / "filelist.txt") << "an older and longer file list";
        ko_array<ko_string> names = list_of(r.names);
        write_file_list(folder.file("filelist.txt").c_str(), names);
        EXPECT_EQ(slurp(folder.file("filelist.txt")), r.bytes);
    }
}

TEST(dirscan_write, a_list_that_cannot_be_created_raises_line_40) {
    temp_folder folder;
    // A folder under the temporary's name keeps the writer from creating its file, which fails at
    // the opening step.
    fs::create_directory(folder.path / "filelist.txt.discdeal-tmp");
    ko_array<ko_string> names = list_of({"a"});
    ko_error e = raised_by([&] { write_file_list(folder.file("filelist.txt").c_str(), names); });
    EXPECT_EQ(e.source_line, place::dirscan::output_open);
    EXPECT_STREQ(e.message_text(), texts::output_open.sjis);
}

TEST(dirscan_write, a_list_that_cannot_take_the_old_ones_place_raises_line_44) {
    temp_folder folder;
    // Here the temporary can be written, but a file cannot replace a folder, so the error comes
    // from the last step and the temporary must be gone afterwards.
    fs::create_directory(folder.path / "filelist.txt");
    ko_array<ko_string> names = list_of({"a"});
    ko_error e = raised_by([&] { write_file_list(folder.file("filelist.txt").c_str(), names); });
    EXPECT_EQ(e.source_line, place::dirscan::output_close);
    EXPECT_FALSE(fs::exists(folder.path / "filelist.txt.discdeal-tmp"));
}

// The temporary is led to /dev/full, which takes bytes into the stream's buffer and refuses them
// when it is flushed: a name longer than the buffer fails at once, a short list only at the
// close. The old list stays as it was, and the temporary goes.
TEST(dirscan_write, a_full_disk_is_an_error) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // The 100000-byte name overflows the buffer and fails in the name write (42); the two short
    // names make 20 bytes with their line ends, stay buffered and fail at the close (44).
    struct row {
        std::vector<std::string> names;
        uint32_t line;
    } rows[] = {
        {{std::string(100000, 'n')}, place::dirscan::name_write},
        {{"a.mp3", "b c.txt"}, place::dirscan::output_close},
    };
    for (const row& r : rows) {
        temp_folder folder;
        std::ofstream(folder.path / "filelist.txt") << "old list";
        fs::create_symlink("/dev/full", folder.path / "filelist.txt.discdeal-tmp");
        ko_array<ko_string> names = list_of(r.names);
        ko_error e =
            raised_by([&] { write_file_list(folder.file("filelist.txt").c_str(), names); });
        EXPECT_EQ(e.source_line, r.line);
        // Both failures show the same message, so only the line value tells the steps apart.
        EXPECT_STREQ(e.message_text(), texts::output_write.sjis);
        EXPECT_EQ(slurp(folder.file("filelist.txt")), "old list");
        EXPECT_FALSE(fs::is_symlink(folder.path / "filelist.txt.discdeal-tmp"));
    }
}

}  // namespace
