/*
 * Builds the set's page by joining fixed HTML and script around the set's data as JSON.
 * disc_fills_of reads the fills from the report, page_data groups the records into each disc's
 * top-level entries and lists the files, and make_page puts the pieces in order. In the browser
 * the script parses that JSON and draws the discs and search results from it. It reads entries and
 * files by position, so the array order in page_data and the indexes in page_tail must change
 * together.
 */
#include "page.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "chain_files.h"
#include "set_records.h"

namespace {

// A JSON string of UTF-8 text; "<", ">" and "&" escaped too, so the text can never close the
// script element it is embedded in.
std::string json_string(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative, count as
    // control characters and be escaped.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// After the first lines that mark the page as a set's (set_records.h).
const char* page_head = R"page(<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<title>discs of the set</title>
<style>
body { font: 15px/1.4 sans-serif; margin: 1.5em; color: #222; }
.disc { margin: 1em 0; }
.bar { background: #e4e4e4; height: 1.1em; width: 100%; max-width: 40em; border-radius: 3px; }
.fill { background: #3b7dd8; height: 100%; border-radius: 3px; }
table { border-collapse: collapse; }
td { padding: 0 1em 0 0; vertical-align: top; }
td.size { text-align: right; white-space: nowrap; }
#q { font-size: 1.1em; width: 30em; max-width: 90%; }
.hit .disc-no { font-weight: bold; margin-right: 1em; }
</style></head><body>
<h1 id="title"></h1>
<p id="summary"></p>
<p><input id="q" type="search" placeholder="Search every file of the set" autofocus></p>
<p id="count"></p>
<ol id="results"></ol>
<div id="discs"></div>
<script id="data" type="application/json">)page";

// Starts by closing the data element that page_head leaves open. A disc without a known fill gets
// a bar of its bytes against the largest disc's, so 30 MB beside 60 MB shows as 50%; `largest`
// starts at 1 so that this never divides by zero. The search takes the whole query as one piece of
// the path, counts every hit but lists the first 500, and also runs for an address ending in
// "#q=...". It sees paths in their escaped form.
const char* page_tail = R"page(</script>
<script>
"use strict";
const data = JSON.parse(document.getElementById("data").textContent);
const limit = 500;
function el(tag, cls, text) {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}
function size(bytes) {
  const units = ["bytes", "KB", "MB", "GB", "TB"];
  let i = 0;
  while (bytes >= 1024 && i < units.length - 1) { bytes /= 1024; i++; }
  return (i ? bytes.toFixed(2) : String(bytes)) + " " + units[i];
}
function showDiscs() {
  let total = 0, largest = 1;
  const bytes = data.discs.map(d => d.entries.reduce((s, e) => s + e[1], 0));
  bytes.forEach(b => { total += b; largest = Math.max(largest, b); });
  document.getElementById("title").textContent = "Set " + data.label;
  document.getElementById("summary").textContent = data.discs.length + " discs, " +
      data.files.length + " files, " + size(total);
  const root = document.getElementById("discs");
  data.discs.forEach((d, n) => {
    const box = el("div", "disc");
    box.id = "disc-" + n;
    const fill = d.fill >= 0 ? d.fill : 100 * bytes[n] / largest;
    box.appendChild(el("h2", "", "Disc " + n + " (" + data.label + "_" + n + ")"));
    const bar = el("div", "bar"), part = el("div", "fill");
    part.style.width = Math.min(100, fill) + "%";
    bar.appendChild(part);
    box.appendChild(bar);
    box.appendChild(el("p", "", (d.fill >= 0 ? d.fill.toFixed(2) + "% full, " : "") +
        size(bytes[n]) + " in " + d.entries.length +
        (d.entries.length === 1 ? " entry" : " entries")));
    const table = el("table");
    d.entries.forEach(e => {
      const row = el("tr");
      row.appendChild(el("td", "name", e[0]));
      row.appendChild(el("td", "size", size(e[1])));
      table.appendChild(row);
    });
    box.appendChild(table);
    root.appendChild(box);
  });
}
function search(query) {
  const list = document.getElementById("results"), words = query.toLowerCase();
  list.textContent = "";
  if (!words) { document.getElementById("count").textContent = ""; return; }
  let found = 0;
  for (const f of data.files) {
    if (f[1].toLowerCase().indexOf(words) < 0) continue;
    if (++found > limit) continue;
    const item = el("li", "hit");
    item.dataset.disc = f[0];
    item.appendChild(el("span", "disc-no", "disc " + f[0]));
    item.appendChild(el("span", "path", f[1]));
    list.appendChild(item);
  }
  document.getElementById("count").textContent = found + (found === 1 ? " file" : " files") +
      (found > limit ? " (the first " + limit + " shown)" : "");
}
const box = document.getElementById("q");
box.addEventListener("input", () => search(box.value));
function fromAddress() {
  const m = /^#q=(.*)$/.exec(location.hash);
  if (m) { box.value = decodeURIComponent(m[1]); search(box.value); }
}
window.addEventListener("hashchange", fromAddress);
showDiscs();
fromAddress();
</script></body></html>
)page";

}  // namespace

std::vector<double> disc_fills_of(const std::string& report, uint32_t discs) {
    std::vector<double> fills(discs, -1);
    for (const std::string& line : text_lines_of(report)) {
        unsigned disc;
        double percent;
        // sscanf counts the two conversions, so other lines give less than 2, and what follows the
        // percentage is ignored: "Disc1 62.50% 2805.000MB" sets fills[1] to 62.5. The bound on
        // `disc` keeps a report on more discs from writing past the end.
        if (std::sscanf(line.c_str(), "Disc%u %lf%%", &disc, &percent) == 2 && disc < discs)
            fills[disc] = percent;
    }
    return fills;
}

std::string page_data(const std::string& label, const std::vector<catalog_record>& records,
                      uint32_t discs, const std::vector<double>& fills) {
    // Each disc's top-level entries, in the order they come, with the bytes of their files.
    std::vector<std::vector<std::pair<std::string, int64_t>>> entries(discs);
    // For each disc, the index in `entries` of a top-level name: the vector keeps the order, the
    // map finds the name.
    std::vector<std::map<std::string, size_t>> where(discs);
    // Each record's disc must be below `discs`, as it indexes both vectors directly.
    for (const catalog_record& r : records) {
        // Without a "/" find gives npos and substr the whole path, so a file at the top is an
        // entry of its own.
        std::string top = r.path.substr(0, r.path.find('/'));
        auto found = where[r.disc].find(top);
        if (found == where[r.disc].end()) {
            where[r.disc][top] = entries[r.disc].size();
            // Pushed after `where` has taken the size, which is then this entry's index. The sum
            // starts at 0 and grows below: top/inner.txt with 5 bytes and top/other.txt with 7
            // give one entry "top" of 12.
            entries[r.disc].push_back({top, 0});
            found = where[r.disc].find(top);
        }
        entries[r.disc][found->second].second += r.size;
    }
    // The two escapes must run in this order: escape_field turns a newline into \x0a, then
    // json_string doubles the backslash, so the parsed text shows \x0a again.
    std::string json = "{\"label\":" + json_string(escape_field(label)) + ",\"discs\":[";
    for (uint32_t d = 0; d < discs; ++d) {
        char fill[32];
        // `fills` may be shorter than the set; a disc past its end gets -1.00, which the script
        // treats as unknown.
        std::snprintf(fill, sizeof fill, "%.2f", d < fills.size() ? fills[d] : -1.0);
        json += std::string(d ? "," : "") + "{\"fill\":" + fill + ",\"entries\":[";
        for (size_t e = 0; e < entries[d].size(); ++e)
            json += std::string(e ? "," : "") + "[" +
                    json_string(escape_field(entries[d][e].first)) + "," +
                    std::to_string(entries[d][e].second) + "]";
        json += "]}";
    }
    json += "],\"files\":[";
    // The line end after each file is mere white space to JSON and keeps the list from being one
    // huge line.
    for (size_t i = 0; i < records.size(); ++i)
        json += std::string(i ? "," : "") + "[" + std::to_string(records[i].disc) + "," +
                json_string(escape_field(records[i].path)) + "," + std::to_string(records[i].size) +
                "]\n";
    return json + "]}";
}

std::string make_page(const std::string& label, const std::vector<catalog_record>& records,
                      uint32_t discs, const std::vector<double>& fills) {
    // page_head ends inside the data element, so the JSON has to follow it directly.
    return page_first_lines + std::string(page_head) + page_data(label, records, discs, fills) +
           page_tail;
}
