// The sizing models against figures read from real images: directory records dumped from
// images that xorriso 1.5.4 (-as mkisofs -iso-level 3 -R -J) and genisoimage 1.1.11 (-iso-level
// 3 -R -J -udf -allow-limited-size) wrote in the C locale, and -print-size differences between a
// folder with and without one sub-folder. A model may charge more than the builder, never less.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "disc_layout.h"
#include "iso9660.h"
#include "joliet.h"
#include "name_charset.h"
#include "rock_ridge.h"
#include "udf.h"

namespace {

TEST(RockRidgeRecords, MatchTheRecordsTheBuildersWrote) {
    struct row {
        const char* what;
        rock_ridge::style style;
        int32_t identifier;  // bytes of the ISO 9660 identifier in the image
        int64_t name;        // bytes of the name (NM)
        std::string target;  // a link's target, or empty
        int32_t length;      // the record's length in the image
        int32_t continued;   // its continuation area's length (0: none)
    };
    const row rows[] = {
        {"xorriso: file \"a\" as A.;1", rock_ridge::iso_builder, 4, 1, "", 106, 0},
        {"xorriso: link \"lnk\" to sub/data.txt", rock_ridge::iso_builder, 6, 3, "sub/data.txt",
         130, 0},
        {"xorriso: link \"lnk\" to ../x", rock_ridge::iso_builder, 6, 3, "../x", 120, 0},
        {"xorriso: folder \"sub\"", rock_ridge::iso_builder, 3, 3, "", 106, 0},
        {"xorriso: 200-byte name, NM split", rock_ridge::iso_builder, 33, 200, "", 254, 112},
        {"genisoimage: file \"abc\" as ABC.;1", rock_ridge::bridge_builder, 6, 3, "", 116, 0},
        {"genisoimage: link \"lnk\" to ../x", rock_ridge::bridge_builder, 6, 3, "../x", 126, 0},
        {"genisoimage: 100-byte name, TF continued", rock_ridge::bridge_builder, 33, 100, "", 240,
         26},
        {"genisoimage: 110-byte name, TF continued", rock_ridge::bridge_builder, 33, 110, "", 250,
         26},
        {"genisoimage: 112-byte name, PX and TF continued", rock_ridge::bridge_builder, 33, 112, "",
         216, 62},
        {"genisoimage: 120-byte name", rock_ridge::bridge_builder, 33, 120, "", 224, 62},
        {"genisoimage: 200-byte name, NM split", rock_ridge::bridge_builder, 33, 200, "", 250, 122},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        int32_t link = r.target.empty() ? 0 : rock_ridge::sl_bytes(r.target, true);
        rock_ridge::written_record w =
            rock_ridge::write_record(r.style, r.identifier, r.name, link, 0);
        EXPECT_EQ(w.length, r.length);
        EXPECT_GE(w.continued, r.continued);
        EXPECT_LE(w.continued, r.continued + 16);
    }
}

TEST(JolietRecords, MatchTheRecordsTheBuildersWrote) {
    struct row {
        int64_t name;
        int32_t length;
    };
    // "a", "sub", "data.txt", 40 and 200 bytes (cut to 64 characters, or 103 as long names).
    const row rows[] = {{1, 36}, {3, 40}, {8, 50}, {40, 114}, {200, 162}};
    for (const row& r : rows)
        EXPECT_EQ(joliet::record_length(r.name, joliet::short_names), r.length) << r.name;
    EXPECT_EQ(joliet::record_length(200, joliet::long_names), 240);
    EXPECT_EQ(joliet::record_length(103, joliet::long_names), 240);
    EXPECT_EQ(joliet::largest_record(joliet::long_names), 240);
    EXPECT_EQ(joliet::path_table_record(3, joliet::long_names), 14);  // "sub"
    EXPECT_EQ(iso9660::path_table_record(3), 12);                     // "SUB"
    EXPECT_EQ(iso9660::path_table_record(4), 12);                     // "DEEP"
}

TEST(Iso9660Identifiers, AreNeverShorterThanTheBuildersOnes) {
    struct row {
        std::string name;
        bool folder;
        int32_t xorriso, genisoimage;  // identifier lengths in the two images
    };
    // One folder's names, as in a test image (C locale).
    const std::vector<row> rows = {
        {"a", false, 4, 0},
        {"abc.TXT", false, 9, 9},
        {"a.b.c.d", false, 9, 9},
        {"a-b_c+d", false, 10, 10},
        {".hidden", false, 9, 10},
        {"sp ace", false, 9, 9},
        {"\x93\xfa\x96\x7b", false, 8, 7},  // Shift-JIS, clashing with the next
        {"\x93\xfa\x96\x7c", false, 8, 10},
        {std::string(40, 'L'), false, 33, 33},  // cut, clashing with the next
        {std::string(39, 'L') + "M", false, 33, 33},
        {std::string(35, 'L') + ".tar.gz", false, 33, 33},
        {"dir.ext", true, 7, 7},
        {std::string(40, 'D'), true, 30, 31},
    };
    std::vector<const std::string*> names;
    std::vector<bool> folders;
    for (const row& r : rows) {
        names.push_back(&r.name);
        folders.push_back(r.folder);
    }
    std::vector<int32_t> bounds = iso9660::identifier_bounds(names, folders);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_GE(bounds[i], rows[i].xorriso);
        EXPECT_GE(bounds[i], rows[i].genisoimage);
        EXPECT_LE(bounds[i], std::max(rows[i].xorriso, rows[i].genisoimage) + 3);
    }
}

// Records packed in order, a record never crossing a sector boundary.
int64_t sectors_in_order(const std::vector<int32_t>& lengths) {
    int64_t sectors = 0, used = 2048;
    for (int32_t l : lengths) {
        if (used + l > 2048) {
            ++sectors;
            used = 0;
        }
        used += l;
    }
    return sectors;
}

TEST(ExtentPacking, BoundsEveryOrderOfTheRecords) {
    // genisoimage: "." and ".." of 102 bytes and 50 records of 116: 4 sectors in the image.
    std::vector<int32_t> fifty(50, 116);
    fifty.push_back(102);
    fifty.push_back(102);
    EXPECT_EQ(iso9660::extent_sectors_bound(fifty), 4);
    std::vector<int32_t> none;
    EXPECT_EQ(iso9660::extent_sectors_bound(none), 0);
    // Every order of small random sets, and of sets of large records, against the bound.
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<int32_t> lengths(2 + random() % 6);
        int32_t largest = trial % 2 == 0 ? 254 : 1400;
        for (int32_t& l : lengths) l = 34 + static_cast<int32_t>(random() % (largest - 33));
        std::sort(lengths.begin(), lengths.end());
        int64_t worst = 0;
        do {
            worst = std::max(worst, sectors_in_order(lengths));
        } while (std::next_permutation(lengths.begin(), lengths.end()));
        std::vector<int32_t> copy = lengths;
        EXPECT_GE(iso9660::extent_sectors_bound(copy), worst) << trial;
    }
}

// A name's UDF bytes per charset: 8 bits a character while all are at most U+00FF, else 16.
TEST(NameCharsets, GiveTheWidthTheBuildersWrite) {
    const std::string nichi = "\xe6\x97\xa5";  // 日 in UTF-8
    struct row {
        std::string name;
        name_charset charset;
        int64_t udf_bytes;
        int64_t characters;
    };
    const row rows[] = {
        {"f01", name_charset::widest, 3, 3},
        // "日10": 5 bytes in the C locale; 3 characters of 16 bits in a UTF-8 locale.
        {nichi + "10", name_charset::utf8, 6, 3},
        {nichi + std::string(20, 'a'), name_charset::utf8, 42, 21},
        {"caf\xc3\xa9", name_charset::utf8, 5, 4},  // é is at most U+00FF: 8 bits
        // cp932: half-width katakana are one byte each, above U+00FF: the whole name 16 bits;
        // 日本 is two characters of two bytes.
        {"\xb1\xb2"
         "ab",
         name_charset::cp932, 8, 4},
        {"\x93\xfa\x96\x7b", name_charset::cp932, 4, 2},
        {"\xb1\xb2"
         "ab",
         name_charset::latin1, 4, 4},
        // cp1252's dash and euro are above U+00FF; so, without a charset, is any high byte.
        {"a\x96\x80", name_charset::one_byte, 6, 3},
        {"\xb1\xb2"
         "ab",
         name_charset::widest, 8, 4},
        {nichi + "10", name_charset::widest, 10, 3},  // likely read as UTF-8
        {"\x93\xfa"
         "10",
         name_charset::widest, 8, 4},  // not UTF-8: a byte a character
    };
    for (const row& r : rows) {
        name_form f = form_of(r.name, r.charset);
        EXPECT_EQ(f.udf_bytes, r.udf_bytes) << r.name;
        EXPECT_EQ(f.characters, r.characters) << r.name;
    }
    EXPECT_EQ(charset_named("CP932"), name_charset::cp932);
    EXPECT_EQ(charset_named("UTF-8"), name_charset::utf8);
    EXPECT_EQ(charset_named("cp1252"), name_charset::one_byte);
}

TEST(Udf, FileEntriesDescriptorsAndLargeFiles) {
    EXPECT_EQ(udf::identifier_descriptor(3), 44);     // "f01": 46 of them overflow one sector
    EXPECT_EQ(udf::identifier_descriptor(9), 48);     // "abcde1000"
    EXPECT_EQ(udf::identifier_descriptor(300), 296);  // a d-string holds at most 254 bytes
    EXPECT_EQ(udf::file_sectors(0), 1);
    EXPECT_EQ(udf::file_sectors(1), 2);
    // 4,689,668,096 bytes: genisoimage's image grew by 2,289,878 sectors.
    EXPECT_EQ(udf::file_sectors(4689668096), 2289878);
    EXPECT_EQ(udf::link_sectors("../x", true), 1);
    EXPECT_EQ(iso9660::extents_of(4294967297, 0xFFFFF800), 2);  // two records in xorriso's image
    EXPECT_EQ(iso9660::extents_of(0, 0xFFFFF800), 1);
}

// A sub-folder as both layouts size it against the builders' images of a folder holding ten
// empty folders, with and without the sub-folder: xorriso's written with MD5 recording (--md5;
// its -print-size leaves the recording out), genisoimage's -print-size.
TEST(DiscLayout, SubFoldersAgainstTheBuildersImages) {
    struct row {
        const char* what;
        std::vector<disc_entry> children;
        int64_t xorriso, genisoimage;  // sectors the sub-folder added
    };
    auto files = [](int count, auto name_of, int64_t size) {
        std::vector<disc_entry> v;
        for (int i = 0; i < count; ++i) v.push_back({disc_kind::file, name_of(i), size, "", true});
        return v;
    };
    auto padded = [](int width, int i) {
        std::string s = std::to_string(i);
        return std::string(width - s.size(), '0') + s;
    };
    std::vector<disc_entry> links;
    for (int i = 10; i < 40; ++i)
        links.push_back({disc_kind::link, "l" + std::to_string(i), 0, "../x", true});
    const std::vector<row> rows = {
        {"50 empty files f01..f50",
         files(
             50, [&](int i) { return "f" + padded(2, i + 1); }, 0),
         6, 59},
        {"8,000 files of 700 bytes named N.eml",
         files(
             8000, [](int i) { return std::to_string(i) + ".eml"; }, 700),
         8792, 16886},
        {"20,000 empty files named \"file number N.txt\"",
         files(
             20000, [](int i) { return "file number " + std::to_string(i + 1) + ".txt"; }, 0),
         2564, 22875},
        {"40 empty files of 200-byte names",
         files(
             40, [&](int i) { return padded(2, i + 1) + std::string(198, 'n'); }, 0),
         13, 57},
        {"30 links to ../x", links, 3, 35},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<nested_size> below;
        for (const disc_entry& c : r.children) below.push_back(leaf_size(disc_layout::iso, c));
        disc_entry sub{disc_kind::folder, "sub", 0, "", true};
        nested_size iso = folder_size(disc_layout::iso, sub, r.children, below, 2, false);
        below.clear();
        for (const disc_entry& c : r.children) below.push_back(leaf_size(disc_layout::udf, c));
        nested_size bridge = folder_size(disc_layout::udf, sub, r.children, below, 2, false);
        int32_t id = identifiers_of({sub})[0];
        int64_t iso_sectors = (iso.bytes + top_allowance(disc_layout::iso, sub, iso, id)) / 2048;
        int64_t udf_sectors =
            (bridge.bytes + top_allowance(disc_layout::udf, sub, bridge, id)) / 2048;
        EXPECT_GE(iso_sectors, r.xorriso);
        EXPECT_LE(iso_sectors, r.xorriso + r.xorriso / 100 + 2);
        EXPECT_GE(udf_sectors, r.genisoimage);
        EXPECT_LE(udf_sectors, r.genisoimage + r.genisoimage / 100 + 2);
    }
}

}  // namespace
