/*
 * Turns the manual page's source into the finished page, one line at a time, taking the option
 * tags and run notes from the option table. manPageFrom copies ordinary lines unchanged and
 * replaces a directive line by the roff text that tagOf and runsOf build from the row it names. It
 * counts the paragraphs of each row on the way, and the count after the last line catches options
 * left out or repeated. On an error the page holds only what was built so far, so callers look at
 * the error first.
 */
#include "cli/man_page.hpp"

#include <map>
#include <regex>
#include <sstream>

#include "cli/option_table.hpp"

namespace lattice {

namespace {

// Dashes as roff wants them in names.
std::string escaped(std::string_view text) {
  // Puts a backslash before each dash, so roff prints "\-" as a real minus that can be copied into
  // a shell.
  std::string out;
  for (const char c : text) {
    if (c == '-') out += '\\';
    out += c;
  }
  return out;
}

// The tag line of a row's paragraph: ".B \-\-window",
// ".BI \-\-speed " FACTOR"", ".BR \-h ", " \-\-help".
std::string tagOf(const OptionRow& row) {
  if (row.argument.empty()) {
    if (row.names.size() == 1) return ".B " + escaped(row.names.front());
    std::string tag = ".BR " + escaped(row.names.front());
    for (std::size_t i = 1; i < row.names.size(); ++i) tag += " \", \" " + escaped(row.names[i]);
    return tag;
  }
  // .BI alternates bold and italic, so the comma goes into the bold piece of the next spelling:
  // ".BI \-\-window\-id " ID" ", \-window\-id " ID".
  std::string tag = ".BI " + escaped(row.names.front()) + " \" " + row.argument + "\"";
  for (std::size_t i = 1; i < row.names.size(); ++i) tag += " \", " + escaped(row.names[i]) + " \" " + row.argument;
  return tag;
}

// "For RUNS", the options in it in bold (.RB "For " "\-\-export" " to .png"),
// joined to the source's next line (\c).
std::string runsOf(const OptionRow& row) {
  const std::string runs = "For " + describeRuns(row.runs);
  // The two-word alternative stands first because the first that matches wins; otherwise "--frames
  // build" would match as "--frames" alone.
  const std::regex option(R"(--frames (playback|build)|--[a-z-]+[a-z])");
  std::string line = ".RB";
  std::size_t from = 0;
  for (auto it = std::sregex_iterator(runs.begin(), runs.end(), option); it != std::sregex_iterator(); ++it) {
    // The position counts from the start of runs, not from the last match, so the text between two
    // options is what lies from `from` to `at`.
    const auto at = static_cast<std::size_t>(it->position());
    line += " \"" + escaped(runs.substr(from, at - from)) + "\" \"" + escaped(it->str()) + "\"";
    from = at + static_cast<std::size_t>(it->length());
  }
  if (from == 0) return escaped(runs) + "\\c";  // no option in it: plain text
  if (from < runs.size()) line += " \"" + escaped(runs.substr(from)) + "\"";
  return line + "\\c";
}

}  // namespace

MadeManPage manPageFrom(std::string_view source) {
  std::map<std::string, const OptionRow*> rows;
  // Keyed by the first spelling alone: "@OPTION -h@" finds its row, "@OPTION --help@" does not.
  // The pointers stay good because the table is a static that is never changed.
  for (const OptionRow& row : optionTable()) rows[row.names.front()] = &row;
  std::map<std::string, int> seen;
  MadeManPage result;
  std::istringstream in{std::string(source)};
  const std::regex directive(R"(^@OPTION (\S+)@$)");
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (!std::regex_match(line, match, directive)) {
      result.page += line + "\n";
      continue;
    }
    const auto row = rows.find(match[1]);
    if (row == rows.end()) {
      result.error = "@OPTION " + match[1].str() + "@ names no option of the table";
      return result;
    }
    ++seen[row->first];
    result.page += ".TP\n" + tagOf(*row->second) + "\n";
    if (!row->second->runs.frontends.empty()) result.page += runsOf(*row->second) + "\n";
  }
  for (const auto& [name, row] : rows) {
    // Indexing adds a zero for a row no directive named, so a missing paragraph fails here just as
    // a second one does.
    if (seen[name] != 1) {
      result.error = name + " has " + std::to_string(seen[name]) + " paragraphs in the manual page, not one";
      return result;
    }
  }
  return result;
}

}  // namespace lattice
